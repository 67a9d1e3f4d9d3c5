// Counts heap allocations made through operator new in the benchmark binary, so a benchmark
// can report how many a steady frame makes, and the bytes they hold, so it can tell a frame in
// which something grew (more held than ever before) from one that only churns.
#pragma once

#include <cstdint>

namespace contrail::bench {

/// Allocations since the program started.
std::uint64_t allocationCount();
/// Bytes held by the blocks operator new handed out and operator delete has not taken back.
std::uint64_t bytesHeld();

/// Allocations made while it lives.
class AllocationScope {
 public:
  AllocationScope() : start_(allocationCount()) {}
  std::uint64_t count() const { return allocationCount() - start_; }

 private:
  std::uint64_t start_;
};

}  // namespace contrail::bench

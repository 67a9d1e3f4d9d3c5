// Counts heap allocations made through operator new in the benchmark binary, so a benchmark
// can report how many a steady frame makes.
#pragma once

#include <cstdint>

namespace contrail::bench {

/// Allocations since the program started.
std::uint64_t allocationCount();

/// Allocations made while it lives.
class AllocationScope {
 public:
  AllocationScope() : start_(allocationCount()) {}
  std::uint64_t count() const { return allocationCount() - start_; }

 private:
  std::uint64_t start_;
};

}  // namespace contrail::bench

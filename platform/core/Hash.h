// Hash: the 64-bit FNV-1a hash of bytes, for the fingerprints of a run's state and the checksums
// of the files the game writes: the same value on every machine, in every build and every run.
// Call it once over a whole buffer, or again with the last value to go on where it stopped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace contrail {

inline constexpr std::uint64_t kFnv1aStart = 1469598103934665603ull;

/// The hash of the `n` bytes at `p`, going on from `h`.
inline std::uint64_t fnv1a(const void* p, std::size_t n, std::uint64_t h = kFnv1aStart) {
  const auto* c = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= c[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace contrail

#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <new>

#include <sanitizer/asan_interface.h>

namespace contrail::BulletMemory {

namespace {

// Every block starts with a header naming its class, so that a free finds its list; an idle
// block's link to the next idle one lives there too, so the whole of an idle block can be
// marked unaddressable in sanitizer builds. The header keeps blocks aligned as operator new's
// are (Bullet aligns its objects inside the block itself).
struct Header {
  std::uint32_t sizeClass;
  std::uint32_t unused;
  union {
    Header* next;            // while idle
    std::size_t largeBytes;  // for a block bigger than every class
    std::uint64_t width;     // 8 bytes also where pointers are 4 (wasm32)
  };
};
constexpr std::size_t kHeader = 16;
static_assert(sizeof(Header) == kHeader);
// Classes: 16 to 256 bytes in steps of 16, then powers of two up to 1 MiB.
constexpr int kFineClasses = 16;
constexpr int kClasses = kFineClasses + 12;
constexpr std::uint32_t kLarge = 0xffffffffu;
constexpr std::size_t kFirstSlab = 4096;          // bytes
constexpr std::size_t kLargestSlab = 256 * 1024;  // bytes, unless one block is bigger

constexpr std::size_t classSize(int c) {
  return c < kFineClasses ? static_cast<std::size_t>(c + 1) * 16 : std::size_t{512} << (c - kFineClasses);
}
constexpr std::size_t kLargestClass = classSize(kClasses - 1);
static_assert(kLargestClass == 1024 * 1024);

int classOf(std::size_t n) {
  if (n <= 256) return n == 0 ? 0 : static_cast<int>((n - 1) / 16);
  int c = kFineClasses;
  while (classSize(c) < n) ++c;
  return c;
}

unsigned char* payloadOf(Header* h) { return reinterpret_cast<unsigned char*>(h) + kHeader; }
Header* headerOf(void* p) { return reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - kHeader); }

// Slabs are chained through their first bytes, so keeping them needs no container.
struct Slab {
  Slab* next;
};
constexpr std::size_t kSlabHeader = 16;
static_assert(sizeof(Slab) <= kSlabHeader);

struct Pools {
  std::mutex mutex;  // Bullet may be used from any one thread; a lock nobody contends costs little
  std::array<Header*, kClasses> idle{};
  std::array<std::size_t, kClasses> made{};  // blocks made per class
  Slab* slabs = nullptr;
  std::size_t held = 0, inUse = 0;
  std::size_t blocksOut = 0;
  int users = 0;

  void refill(int c) {
    const std::size_t size = classSize(c), stride = kHeader + size;
    std::size_t count = std::max(made[static_cast<size_t>(c)], kFirstSlab / stride);
    count = std::max<std::size_t>(1, std::min(count, kLargestSlab / stride));
    const std::size_t bytes = kSlabHeader + count * stride;
    auto* slab = static_cast<Slab*>(::operator new(bytes));
    slab->next = slabs;
    slabs = slab;
    held += bytes;
    made[static_cast<size_t>(c)] += count;
    unsigned char* base = reinterpret_cast<unsigned char*>(slab) + kSlabHeader;
    for (std::size_t i = count; i-- > 0;) {
      auto* h = reinterpret_cast<Header*>(base + i * stride);
      h->sizeClass = static_cast<std::uint32_t>(c);
      h->next = idle[static_cast<size_t>(c)];
      idle[static_cast<size_t>(c)] = h;
      ASAN_POISON_MEMORY_REGION(payloadOf(h), size);
    }
  }

  void* allocate(std::size_t n) {
    std::lock_guard lock(mutex);
    ++blocksOut;
    if (n > kLargestClass) {
      auto* h = static_cast<Header*>(::operator new(kHeader + n));
      h->sizeClass = kLarge;
      h->largeBytes = n;
      inUse += n;
      held += n;
      return payloadOf(h);
    }
    const int c = classOf(n);
    if (!idle[static_cast<size_t>(c)]) refill(c);
    Header* h = idle[static_cast<size_t>(c)];
    idle[static_cast<size_t>(c)] = h->next;
    inUse += classSize(c);
    ASAN_UNPOISON_MEMORY_REGION(payloadOf(h), classSize(c));
    return payloadOf(h);
  }

  void deallocate(void* p) {
    if (!p) return;
    std::lock_guard lock(mutex);
    Header* h = headerOf(p);
    --blocksOut;
    if (h->sizeClass == kLarge) {
      inUse -= h->largeBytes;
      held -= h->largeBytes;
      ::operator delete(h);
    } else {
      const std::uint32_t c = h->sizeClass;
      h->next = idle[c];
      idle[c] = h;
      inUse -= classSize(static_cast<int>(c));
      ASAN_POISON_MEMORY_REGION(p, classSize(static_cast<int>(c)));
    }
    if (users == 0 && blocksOut == 0) freeSlabs();
  }

  void freeSlabs() {
    while (slabs) {
      Slab* next = slabs->next;
      ::operator delete(slabs);
      slabs = next;
    }
    idle.fill(nullptr);
    made.fill(0);
    held = 0;
  }
};

Pools& pools() {
  static Pools* p = new Pools;  // never destroyed: Bullet may free after static destructors ran
  return *p;
}

void* bulletAlloc(std::size_t n) { return pools().allocate(n); }
void bulletFree(void* p) { pools().deallocate(p); }

}  // namespace

void acquire() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(&bulletAlloc, &bulletFree);
    return true;
  }();
  (void)installed;
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  ++p.users;
}

void release() {
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  if (p.users > 0) --p.users;
  if (p.users == 0 && p.blocksOut == 0) p.freeSlabs();
}

std::size_t bytesInUse() {
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  return p.inUse;
}

std::size_t bytesHeld() {
  Pools& p = pools();
  std::lock_guard lock(p.mutex);
  return p.held;
}

}  // namespace contrail::BulletMemory

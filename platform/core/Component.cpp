#include "platform/core/Component.h"

#include "platform/core/SceneObject.h"

namespace contrail {

Component::~Component() = default;

// Size classes of 16 bytes up to 1 KiB, each carved from 64 KiB blocks and recycled through a
// free list threaded through freed cells. Cells are never handed back to the heap. Sanitizer
// builds take the plain heap, so that a use after destruction is still caught there.
namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kCell = 16;
constexpr std::size_t kClasses = 64;  // up to 1 KiB
constexpr std::size_t kBlockBytes = 64 * 1024;
struct Cell {
  Cell* next;
};
struct SizeClass {
  Cell* free = nullptr;
  unsigned char* bump = nullptr;
  unsigned char* end = nullptr;
};
SizeClass* classes() {
  static SizeClass c[kClasses];
  return c;
}
}  // namespace

void* Component::operator new(std::size_t size) {
  const std::size_t cls = (size + kCell - 1) / kCell;
  if (!kPooled || cls >= kClasses) return ::operator new(size);
  SizeClass& c = classes()[cls];
  if (c.free) {
    Cell* cell = c.free;
    c.free = cell->next;
    return cell;
  }
  const std::size_t bytes = cls * kCell;
  if (c.bump == nullptr || c.bump + bytes > c.end) {
    c.bump = static_cast<unsigned char*>(::operator new(kBlockBytes));
    c.end = c.bump + kBlockBytes;
  }
  void* p = c.bump;
  c.bump += bytes;
  return p;
}

void Component::operator delete(void* p, std::size_t size) {
  const std::size_t cls = (size + kCell - 1) / kCell;
  if (!kPooled || cls >= kClasses) {
    ::operator delete(p);
    return;
  }
  auto* cell = static_cast<Cell*>(p);
  cell->next = classes()[cls].free;
  classes()[cls].free = cell;
}

Transform& Component::transform() const { return owner_->transform(); }

}  // namespace contrail

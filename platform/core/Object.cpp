/*
 * Hands each new Object, copies included, a slot in the shared table and frees it on destruction;
 * the slot freed last is reused first.
 */
#include "platform/core/Object.h"

#include "platform/core/Ref.h"

namespace contrail {

detail::RefCopyRecorder* detail::RefCopyRecorder::active = nullptr;

void Object::registerSelf() {
  auto& s = slots();
  auto& f = freeSlots();
  std::uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<std::uint32_t>(s.size());
    s.push_back({});
  }
  s[index].object = this;
  handle_ = {index, s[index].generation};
}

Object::Object() { registerSelf(); }
Object::Object(const Object&) { registerSelf(); }

Object::~Object() {
  Slot& s = slots()[handle_.index];
  s.object = nullptr;
  // On wrap-around 0xffffffff goes to 1, so a default Handle never resolves.
  if (++s.generation == 0) s.generation = 1;
  freeSlots().push_back(handle_.index);
}

}  // namespace contrail

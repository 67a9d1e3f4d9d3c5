// Object: the base of everything a Ref can point at (scene objects, transforms, components).
//
// Every Object holds a handle into one process-wide slot table: an index plus a generation.
// Destroying the object bumps the slot's generation, so every Ref to it reads as empty from
// then on, even when the slot is reused for a new object. The table is never reset, so a Ref
// kept in a static across scenes (or across engines, in tests) can never alias a newer object.
#pragma once

#include <cstdint>
#include <vector>

namespace contrail {

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live object
  friend bool operator==(Handle, Handle) = default;
};

class Object {
 public:
  Object();
  /// A copy is a new object with its own handle.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  Handle handle() const { return handle_; }

  /// The live object behind a handle, or null once it has been destroyed.
  static Object* resolve(Handle h) {
    if (h.index >= slots().size()) return nullptr;
    const Slot& s = slots()[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  // Constant-initialised (std::vector's constructor is constexpr), so they exist before any
  // static object of another file makes an Object, and resolve() inlines to two loads.
  static inline constinit std::vector<Slot> slots_;
  static inline constinit std::vector<std::uint32_t> freeSlots_;
  static std::vector<Slot>& slots() { return slots_; }
  static std::vector<std::uint32_t>& freeSlots() { return freeSlots_; }
  void registerSelf();

  Handle handle_;
};

}  // namespace contrail

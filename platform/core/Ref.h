// Ref<T>: a checked reference to an Object that reads as empty once the object is destroyed.
//
// Refs are what behaviours keep of other objects, including in statics that outlive a scene.
// While an object hierarchy is being copied, every Ref copied into the new components is noted,
// so that the copy's Refs into the source hierarchy can be pointed at the matching new objects.
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/core/Object.h"

namespace contrail {

namespace detail {
// Receives the address of each Ref copied while a hierarchy copy is under way.
struct RefCopyRecorder {
  virtual void record(Handle* slot) = 0;
  static RefCopyRecorder* active;
};
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) { noteCopy(); }
  Ref(const Ref& o) : handle_(o.handle_) { noteCopy(); }
  Ref& operator=(const Ref& o) = default;

  /// The target, or null once it has been destroyed.
  T* get() const { return static_cast<T*>(Object::resolve(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  void reset() { handle_ = {}; }

  Handle handle() const { return handle_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  void noteCopy() {
    if (detail::RefCopyRecorder::active && handle_.generation != 0)
      detail::RefCopyRecorder::active->record(&handle_);
  }
  Handle handle_;
};

}  // namespace contrail

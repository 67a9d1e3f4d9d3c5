// Registered<T>: keeps every live T in one list, so a platform service can walk its kind of
// component (renderers, cameras, colliders, audio sources) without searching the scene.
// The order of the list is not meaningful: removal swaps the last entry into the gap.
#pragma once

#include <cstddef>
#include <vector>

namespace contrail {

template <class T>
class Registered {
 public:
  static const std::vector<T*>& all() { return list(); }

 protected:
  Registered() { add(); }
  Registered(const Registered&) { add(); }
  Registered& operator=(const Registered&) { return *this; }
  ~Registered() {
    auto& l = list();
    T* last = l.back();
    l[index_] = last;
    last->Registered<T>::index_ = index_;
    l.pop_back();
  }

 private:
  // Runs while T is still being built, so the sanitizer's type check on the downcast would fire;
  // the address is right (the offset of this base is fixed) and is read only once T is complete.
  __attribute__((no_sanitize("vptr"))) void add() {
    index_ = list().size();
    list().push_back(static_cast<T*>(this));
  }
  static std::vector<T*>& list() {
    static std::vector<T*> l;
    return l;
  }
  std::size_t index_ = 0;
};

}  // namespace contrail

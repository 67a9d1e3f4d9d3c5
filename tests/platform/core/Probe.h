// A behaviour that writes each hook it receives into a shared journal, for order tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/SceneBehaviour.h"

namespace contrail::testing {

struct Journal {
  /// The journal new probes write to (so hooks that run inside addComponent are seen).
  static inline Journal* active = nullptr;
  Journal() { active = this; }
  ~Journal() {
    if (active == this) active = nullptr;
  }
  Journal(const Journal&) = delete;
  std::vector<std::string> entries;
  void add(std::string e) { entries.push_back(std::move(e)); }
  int count(const std::string& e) const {
    int n = 0;
    for (const auto& x : entries) n += x == e;
    return n;
  }
  int indexOf(const std::string& e) const {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i] == e) return static_cast<int>(i);
    return -1;
  }
};

class Probe : public SceneBehaviour {
 public:
  std::string tag;  // empty: the object's name

  void onActivated() override { note("activated"); }
  void onDeactivated() override { note("deactivated"); }
  void onBegin() override { note("begin"); }
  void onFrame() override { note("frame"); }
  void onLateFrame() override { note("late"); }
  void onPhysicsStep() override { note("physics"); }

  void note(const std::string& what) {
    if (Journal::active) Journal::active->add((tag.empty() ? sceneObject().name : tag) + ":" + what);
  }

};

}  // namespace contrail::testing

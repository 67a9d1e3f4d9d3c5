// KesSeperator: marks the start of a titled group of fields for an editor. It carries only its
// title while the game runs.
#pragma once

#include <string>
#include <utility>

namespace contrail {

struct KesSeperator {
  std::string title;
  explicit KesSeperator(std::string title_) : title(std::move(title_)) {}
};

}  // namespace contrail

// Libraries: the one table of what Contrail is built with. scripts/setup.sh installs exactly
// these Debian packages (a test holds the two together), and the credits panel names every
// library the game ships on, with its licence, from the same rows, so the credits cannot go
// stale. A new dependency is one new row here and one word in the script.
#pragma once

#include <span>
#include <string_view>

namespace contrail::credits {

struct Library {
  enum class Use {
    Game,   // the game is built on it: named in the credits
    Build,  // compilers and build tools
    Tests,  // the test suite and benchmarks only
  };
  std::string_view package;  // the Debian package scripts/setup.sh installs
  std::string_view name;     // as the credits show it
  std::string_view licence;  // as the package's copyright file gives it
  Use use;
};

std::span<const Library> libraries();

}  // namespace contrail::credits

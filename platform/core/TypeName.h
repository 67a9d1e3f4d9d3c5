// typeName<T>(): the unqualified name of a class, as the log lines of the game print it
// ("KesPoolManager" for contrail::KesPoolManager).
#pragma once

#include <string>
#include <string_view>

namespace contrail {

namespace detail {
std::string unqualifiedTypeName(std::string_view prettyFunction);
}

template <class T>
const std::string& typeName() {
  static const std::string name = detail::unqualifiedTypeName(__PRETTY_FUNCTION__);
  return name;
}

}  // namespace contrail

#include "platform/core/TypeName.h"

namespace contrail::detail {

std::string unqualifiedTypeName(std::string_view f) {
  // GCC and Clang: "... typeName() [with T = ns::Name; ...]" / "... [T = ns::Name]".
  auto start = f.find("T = ");
  if (start == std::string_view::npos) return std::string(f);
  start += 4;
  auto end = f.find_first_of(";]", start);
  std::string_view full = f.substr(start, end - start);
  // Drop namespaces, but not the ones inside template arguments.
  int depth = 0;
  size_t cut = 0;
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    if (full[i] == '>') --depth;
    if (depth == 0 && full[i] == ':' && full[i + 1] == ':') cut = i + 2;
  }
  return std::string(full.substr(cut));
}

}  // namespace contrail::detail

/*
 * Keeps two process-wide tables, one of floats and one of colours, which setters fill by name and
 * getters read with a fallback.
 */
#include "platform/render/ShaderGlobals.h"

#include <map>
#include <string>

namespace contrail::ShaderGlobals {

namespace {
// Built on first call, so code running during static initialisation can use the table too.
std::map<std::string, float, std::less<>>& floats() {
  static std::map<std::string, float, std::less<>> m;
  return m;
}
std::map<std::string, ColorRGBA, std::less<>>& colors() {
  static std::map<std::string, ColorRGBA, std::less<>> m;
  return m;
}
}  // namespace

void setFloat(std::string_view name, float v) { floats()[std::string(name)] = v; }
void setColor(std::string_view name, ColorRGBA c) { colors()[std::string(name)] = c; }

float getFloat(std::string_view name, float fallback) {
  // std::less<> lets find() compare the string_view directly, without building a std::string.
  auto it = floats().find(name);
  return it == floats().end() ? fallback : it->second;
}

ColorRGBA getColor(std::string_view name, ColorRGBA fallback) {
  auto it = colors().find(name);
  return it == colors().end() ? fallback : it->second;
}

// A name counts as set if either table has it; the two never share entries.
bool has(std::string_view name) { return floats().count(name) || colors().count(name); }

void clear() {
  floats().clear();
  colors().clear();
}

}  // namespace contrail::ShaderGlobals

// Global shader values: named floats and colours every shader of the world can read
// ("_mainFogStart", "_mainFogEnd", "_mainFogColor" drive the fog). They live as long as the
// process, like the values of a GPU's global uniform block.
#pragma once

#include <string_view>

#include "platform/math/Math.h"

namespace contrail::ShaderGlobals {

void setFloat(std::string_view name, float v);
void setColor(std::string_view name, ColorRGBA c);
/// The value, or `fallback` when none was set.
float getFloat(std::string_view name, float fallback = 0);
ColorRGBA getColor(std::string_view name, ColorRGBA fallback = {});
bool has(std::string_view name);
void clear();

}  // namespace contrail::ShaderGlobals

/*
 * Turns the normals of a mesh into colours read from a ramp and swaps in the whole colour array at
 * once. ApplyVertexColors picks the meshes, ApplyColors does the arithmetic for one of them, and
 * sampleBilinear reads the ramp. Meshes are edited in place, and the result depends on the normals
 * and this component's settings, not on the colours already there.
 */
#include "tools/CreateVertexColorsAsNormals.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace contrail {

ColorRGBA sampleBilinear(const Texture& texture, float u, float v) {
  const int w = texture.width, h = texture.height;
  // Also catches a buffer shorter than four bytes per texel, which keeps the indexing below in
  // range; widening to size_t before multiplying keeps the product from overflowing int.
  if (w <= 0 || h <= 0 || texture.rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
    return ColorRGBA::white();
  // std::clamp lets NaN through, and converting NaN to int is undefined, so it is replaced first.
  // Infinities become 0 here too, not the far edge.
  if (!std::isfinite(u)) u = 0;
  if (!std::isfinite(v)) v = 0;
  // Texel i covers [i, i+1) / size; its centre is at (i + 0.5) / size.
  float x = std::clamp(u * static_cast<float>(w) - 0.5f, 0.0f, static_cast<float>(w - 1));
  float y = std::clamp(v * static_cast<float>(h) - 0.5f, 0.0f, static_cast<float>(h - 1));
  // With w = 4, u = 0.5 gives x = 1.5, so columns 1 and 2 mix half and half; u = 1 gives 3.5,
  // clamped to 3, and both columns are 3.
  int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto texel = [&](int tx, int ty) {
    const std::uint8_t* p = &texture.rgba[(static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  };
  Vec4 c = glm::mix(glm::mix(texel(x0, y0), texel(x1, y0), fx), glm::mix(texel(x0, y1), texel(x1, y1), fx), fy);
  return {c.r, c.g, c.b, c.a};
}

void CreateVertexColorsAsNormals::ApplyColors(Mesh& mesh) const {
  if (!gradientTextureHorizontal) {
    Log::warning("CreateVertexColorsAsNormals: " + sceneObject().name + " has no gradientTextureHorizontal; " +
                 mesh.name + " keeps its colours.");
    return;
  }
  float len = glm::length(direction);
  // A zero direction stays zero instead of dividing by zero; each dot product is then 0, and with
  // a positive Power every vertex reads the ramp at minimum.
  Vec3 d = len > 0 ? direction / len : Vec3(0);
  std::vector<ColorRGBA> colors;
  colors.reserve(mesh.normals.size());
  for (const Vec3& n : mesh.normals) {
    // The absolute value makes opposite normals colour alike and keeps the base non-negative, as
    // pow of a negative base with a fractional exponent is NaN.
    float a = std::pow(std::fabs(glm::dot(n, d)), Power);
    float m = minimum + a * (maximum - minimum);
    // With minimum 0.2, maximum 0.8 and a = 0.25, m is 0.35, or 0.65 once inverted.
    ColorRGBA c = sampleBilinear(*gradientTextureHorizontal, inverseXUV ? 1 - m : m, YCoordinateOfUV);
    colors.emplace_back(std::pow(c.r, ColorPower) * ColorMultiplier, std::pow(c.g, ColorPower) * ColorMultiplier,
                        std::pow(c.b, ColorPower) * ColorMultiplier, c.a * ColorMultiplier);
  }
  mesh.colors = std::move(colors);
  mesh.markChanged();
}

void CreateVertexColorsAsNormals::ApplyVertexColors() {
  if (ApplyInAllChilds) {
    std::vector<MeshRenderer*> renderers;
    sceneObject().getComponentsInChildren<MeshRenderer>(renderers);
    std::vector<Mesh*> done;
    for (MeshRenderer* r : renderers) {
      Mesh* mesh = r->mesh.get();
      if (!mesh || std::find(done.begin(), done.end(), mesh) != done.end()) continue;
      done.push_back(mesh);
      ApplyColors(*mesh);
    }
    if (done.empty()) Log::warning("CreateVertexColorsAsNormals: " + sceneObject().name + " has no mesh to colour.");
    return;
  }
  auto* r = sceneObject().getComponent<MeshRenderer>();
  if (!r || !r->mesh) {
    Log::warning("CreateVertexColorsAsNormals: " + sceneObject().name + " has no mesh to colour.");
    return;
  }
  ApplyColors(*r->mesh);
}

}  // namespace contrail

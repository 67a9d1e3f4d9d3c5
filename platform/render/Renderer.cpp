#include "platform/render/Renderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Mipmaps.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/TextLabel.h"

namespace contrail {

namespace {

// ---- shaders -------------------------------------------------------------------------------
// GLSL 330 core, written so that only the version line changes for GLSL ES 300.

// Meshes are flat-shaded (one normal per face) and coloured per vertex, so lighting and fog per
// vertex are exact, and the fragment shader (the cost of software GL) only passes the colour on,
// times the texture in the textured variant (TEXTURED, the only one that carries texture
// coordinates, since every interpolated value costs). Fog goes by the distance along the view
// direction (eye depth, as classic GL fog does): the fog amount is an affine function of the
// position, which the rasteriser interpolates exactly, except inside a triangle that reaches
// across the start or the end of the fog, where the amount is clamped; such triangles are at most
// a chunk's ground segment long (see the ground mesh), so the error stays below a colour step.
const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform float uLit;
uniform float uDoubleSided;
uniform vec3 uTowardSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientColor;
uniform vec3 uFogColor;
uniform vec2 uFog;  // fog amount = clamp(depth * x + y, 0, 1); (0, 0) for none
out vec4 vColor;
#ifdef TEXTURED
out vec3 vFogged;
out vec2 vUv;
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec4 c = aColor * iColor;
  if (uLit > 0.5) {
    // Inverse-transpose of a rotation times a scale: divide by the squared axis lengths.
    mat3 m = mat3(model);
    vec3 axis2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = m * (aNormal / max(axis2, vec3(1e-12)));
    float len = length(n);
    n = len > 1e-6 ? n / len : vec3(0.0, 1.0, 0.0);
    float d = dot(n, uTowardSun);
    // A plate drawn from both sides takes the light on whichever side faces the sun.
    d = uDoubleSided > 0.5 ? abs(d) : max(d, 0.0);
    c.rgb *= uAmbientColor + uSunColor * d;
  }
  float f = clamp(dot(world.xyz - uCameraPosition, uCameraForward) * uFog.x + uFog.y, 0.0, 1.0);
#ifdef TEXTURED
  // The texture multiplies the lit colour before the fog: the fog colour is carried apart.
  vColor = vec4(c.rgb * (1.0 - f), c.a);
  vFogged = uFogColor * f;
  vUv = aUv;
#else
  vColor = vec4(mix(c.rgb, uFogColor, f), c.a);
#endif
  gl_Position = uViewProjection * world;
}
)";

const char* kWorldFragment = R"(
precision highp float;
in vec4 vColor;
#ifdef TEXTURED
in vec3 vFogged;
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
  vec4 t = texture(uTexture, vUv);
  fragColor = vec4(vColor.rgb * t.rgb + vFogged, vColor.a * t.a);
#else
  fragColor = vColor;
#endif
}
)";

const char* kTextVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kTextFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  // Plates are solid: they carry a u below 0 instead of a place in the atlas.
  float coverage = vUv.x < 0.0 ? 1.0 : texture(uAtlas, vUv).r;
  if (coverage * vColor.a < 0.004) discard;
  fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

GLuint compile(GLenum type, const char* source, const char* defines) {
  GLuint s = glCreateShader(type);
#ifdef __EMSCRIPTEN__
  const char* version = "#version 300 es\nprecision highp float;\n";  // WebGL 2
#else
  const char* version = "#version 330 core\n";
#endif
  const char* parts[] = {version, defines, source};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::error(std::string("Render: a shader does not compile: ") + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(const char* vertex, const char* fragment, const char* defines = "") {
  GLuint v = compile(GL_VERTEX_SHADER, vertex, defines), f = compile(GL_FRAGMENT_SHADER, fragment, defines);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::error(std::string("Render: a shader program does not link: ") + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// ---- data laid out for the GPU -------------------------------------------------------------

struct Vertex {
  float position[3];
  float normal[3];
  std::uint8_t color[4];
  float uv[2];
};
static_assert(sizeof(Vertex) == 36);

struct Instance {
  float model[16];
  float color[4];
};
static_assert(sizeof(Instance) == 80);

struct TextVertex {
  float position[3];
  float uv[2];
  std::uint8_t color[4];
};
static_assert(sizeof(TextVertex) == 24);

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(math::clamp01(v) * 255.0f)); }

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  std::uint32_t version = 0;
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
  int lastUsed = 0;
};

struct GpuTexture {
  std::weak_ptr<Texture> source;
  std::uint32_t version = 0;
  GLuint id = 0;
  int lastUsed = 0;
};

// Drawing state that splits instanced calls.
enum DrawFlags : unsigned {
  kBlended = 1u << 0,
  kDoubleSided = 1u << 1,
  kUnlit = 1u << 2,
  kMirrored = 1u << 3,  // negative determinant: winding flips
};

struct DrawItem {
  GpuMesh* mesh;
  GLuint texture;
  unsigned flags;
  float depth;          // of the bounds' centre along the view, world units
  std::uint32_t index;  // into the frame's instance list
};

// Consecutive items of one mesh, texture and state: one instanced call.
struct Run {
  size_t begin, end;
  float depth;  // nearest item's
};

// A plane a.x*x + a.y*y + a.z*z + a.w >= 0 inside.
using Frustum = std::array<Vec4, 6>;

Frustum frustumOf(const Mat4& vp) {
  auto row = [&](int i) { return Vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& p : f) p /= std::max(glm::length(Vec3(p)), 1e-20f);
  return f;
}

bool boxOutside(const Frustum& f, Vec3 center, Vec3 extents) {
  for (const Vec4& p : f) {
    float r = extents.x * std::fabs(p.x) + extents.y * std::fabs(p.y) + extents.z * std::fabs(p.z);
    if (glm::dot(Vec3(p), center) + p.w + r < 0) return true;
  }
  return false;
}

// Uploads a picture and its mipmaps into the bound 2D texture (see Mipmaps.h for why not
// glGenerateMipmap).
void uploadWithMipmaps(GLenum internalFormat, GLenum format, int width, int height, int channels,
                       const std::uint8_t* pixels) {
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  GLint level = 0;
  for (const MipLevel& m : mipChain(pixels, width, height, channels))
    glTexImage2D(GL_TEXTURE_2D, ++level, static_cast<GLint>(internalFormat), m.width, m.height, 0, format,
                 GL_UNSIGNED_BYTE, m.pixels.data());
}

}  // namespace

constexpr float kScreenDepthShare = 0.1f;  // of the depth range, nearest first

// ---- the renderer --------------------------------------------------------------------------

struct Renderer::Impl {
  bool loaded = false;
  const Font* font = nullptr;
  bool fontChosen = false;

  // The world program without and with a texture.
  struct WorldProgram {
    GLuint id = 0;
    GLint viewProjection, cameraPosition, cameraForward, lit, doubleSided, towardSun, sunColor, ambientColor,
        texture, fogColor, fog;
  } world[2];
  GLuint textProgram = 0;
  GLint textViewProjection = -1, textAtlas = -1;
  GLuint instanceBuffer = 0;
  GLsizeiptr instanceCapacity = 0;
  GLuint textVao = 0, textBuffer = 0;
  GLsizeiptr textCapacity = 0;
  GLuint atlas = 0;
  GLuint white = 0;

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  int frame = 0;
  int flushTriangles = 0;       // Renderer::flushTriangles, for this frame
  int trianglesSinceFlush = 0;  // sent since the last glFlush
  RenderStats stats;

  // Per-frame scratch, kept to avoid allocation.
  std::vector<DrawItem> items;
  std::vector<Run> runs;
  std::vector<Instance> instances, sorted;
  std::vector<GlyphQuad> glyphs;
  std::vector<TextVertex> textVertices;
  std::vector<MeshRenderer*> worldMeshes, screenMeshes;
  std::vector<TextLabel*> worldLabels, screenLabels;

  GpuMesh* meshFor(const MeshPtr& mesh);
  GLuint textureFor(const TexturePtr& texture);
  void upload(GpuMesh& g, const Mesh& m);
  void sweep();
  void drawMeshes(const std::vector<MeshRenderer*>& list, const Mat4& viewProjection, const Camera& camera,
                  const Lighting& light, bool screen);
  void drawLabels(const std::vector<TextLabel*>& list, const Mat4& viewProjection);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;  // GL objects are freed by unload(), in their context

bool Renderer::loaded() const { return impl_->loaded; }
const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::setFont(const Font* font) {
  impl_->font = font;
  impl_->fontChosen = true;
}

static const Font& uiFont() {
  static Font font;
  static bool tried = false;
  if (!tried) {
    tried = true;
    font.loadFamily();
  }
  return font;
}

bool Renderer::load() {
  Impl& d = *impl_;
  if (d.loaded) return true;
#ifndef __EMSCRIPTEN__  // a browser's WebGL 2 context is always GLSL ES 3.0
  int version = epoxy_gl_version();
  if (version < 33 && !(version >= 30 && !epoxy_is_desktop_gl())) {
    Log::error("Render: OpenGL 3.3 is needed; this context offers " + std::to_string(version / 10) + "." +
               std::to_string(version % 10) + ".");
    return false;
  }
#endif
  for (int textured = 0; textured < 2; ++textured) {
    Impl::WorldProgram& w = d.world[textured];
    w.id = link(kWorldVertex, kWorldFragment, textured ? "#define TEXTURED 1\n" : "");
    auto loc = [&](const char* n) { return w.id ? glGetUniformLocation(w.id, n) : -1; };
    w.viewProjection = loc("uViewProjection");
    w.cameraPosition = loc("uCameraPosition");
    w.cameraForward = loc("uCameraForward");
    w.lit = loc("uLit");
    w.doubleSided = loc("uDoubleSided");
    w.towardSun = loc("uTowardSun");
    w.sunColor = loc("uSunColor");
    w.ambientColor = loc("uAmbientColor");
    w.texture = loc("uTexture");
    w.fogColor = loc("uFogColor");
    w.fog = loc("uFog");
  }
  d.textProgram = link(kTextVertex, kTextFragment);
  if (!d.world[0].id || !d.world[1].id || !d.textProgram) {
    unload();
    return false;
  }
  d.textViewProjection = glGetUniformLocation(d.textProgram, "uViewProjection");
  d.textAtlas = glGetUniformLocation(d.textProgram, "uAtlas");

  glGenBuffers(1, &d.instanceBuffer);

  // A 1x1 white texture stands in for "no texture", so every batch binds something.
  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &d.white);
  glBindTexture(GL_TEXTURE_2D, d.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  if (!d.fontChosen) d.font = &uiFont();
  if (d.font && d.font->loaded()) {
    glGenTextures(1, &d.atlas);
    glBindTexture(GL_TEXTURE_2D, d.atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    uploadWithMipmaps(GL_R8, GL_RED, d.font->atlasWidth(), d.font->atlasHeight(), 1, d.font->atlas().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &d.textVao);
    glGenBuffers(1, &d.textBuffer);
    glBindVertexArray(d.textVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.textBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<void*>(offsetof(TextVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<void*>(offsetof(TextVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TextVertex), reinterpret_cast<void*>(offsetof(TextVertex, color)));
    glBindVertexArray(0);
  }
  d.loaded = true;
  return true;
}

void Renderer::unload() {
  Impl& d = *impl_;
  for (auto& [key, g] : d.meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vertices);
    glDeleteBuffers(1, &g.indices);
  }
  d.meshes.clear();
  for (auto& [key, t] : d.textures) glDeleteTextures(1, &t.id);
  d.textures.clear();
  for (auto& w : d.world)
    if (w.id) glDeleteProgram(w.id);
  d.world[0].id = d.world[1].id = 0;
  if (d.textProgram) glDeleteProgram(d.textProgram);
  if (d.instanceBuffer) glDeleteBuffers(1, &d.instanceBuffer);
  if (d.textBuffer) glDeleteBuffers(1, &d.textBuffer);
  if (d.textVao) glDeleteVertexArrays(1, &d.textVao);
  if (d.atlas) glDeleteTextures(1, &d.atlas);
  if (d.white) glDeleteTextures(1, &d.white);
  d.textProgram = d.instanceBuffer = d.textBuffer = d.textVao = d.atlas = d.white = 0;
  d.instanceCapacity = d.textCapacity = 0;
  d.loaded = false;
}

void Renderer::Impl::upload(GpuMesh& g, const Mesh& m) {
  std::vector<Vertex> v(m.positions.size());
  for (size_t i = 0; i < v.size(); ++i) {
    Vertex& o = v[i];
    std::memcpy(o.position, &m.positions[i], sizeof o.position);
    Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
    std::memcpy(o.normal, &n, sizeof o.normal);
    ColorRGBA c = i < m.colors.size() ? m.colors[i] : ColorRGBA::white();
    o.color[0] = toByte(c.r);
    o.color[1] = toByte(c.g);
    o.color[2] = toByte(c.b);
    o.color[3] = toByte(c.a);
    Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
    o.uv[0] = uv.x;
    o.uv[1] = uv.y;
  }
  // Indices past the vertex array would read out of bounds on some drivers: drop bad triangles.
  std::vector<std::uint32_t> idx;
  idx.reserve(m.indices.size());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    if (m.indices[i] < v.size() && m.indices[i + 1] < v.size() && m.indices[i + 2] < v.size())
      idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});

  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertices);
    glGenBuffers(1, &g.indices);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    // Per-instance attributes: their pointers are set for each batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint a = 4; a <= 8; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  } else {
    glBindVertexArray(g.vao);
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(idx.size());
  g.version = m.version;
  ++stats.meshUploads;
  stats.uploadedBytes += static_cast<long long>(v.size() * sizeof(Vertex) + idx.size() * sizeof(std::uint32_t));
}

GpuMesh* Renderer::Impl::meshFor(const MeshPtr& mesh) {
  GpuMesh& g = meshes[mesh.get()];
  // A new mesh at the address of a dead one shows as an expired or different source.
  bool stale = g.source.expired() || g.source.lock() != mesh;
  if (!g.vao || stale || g.version != mesh->version) {
    g.source = mesh;
    upload(g, *mesh);
  }
  g.lastUsed = frame;
  return g.indexCount > 0 ? &g : nullptr;
}

GLuint Renderer::Impl::textureFor(const TexturePtr& texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() < static_cast<size_t>(texture->width) * texture->height * 4)
    return white;
  GpuTexture& t = textures[texture.get()];
  bool stale = t.source.expired() || t.source.lock() != texture;
  if (!t.id || stale || t.version != texture->version) {
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows go up top first, so v = 0 is the picture's top edge.
    uploadWithMipmaps(GL_RGBA8, GL_RGBA, texture->width, texture->height, 4, texture->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Pictures (icons, plates) end at their edges rather than repeat.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.source = texture;
    t.version = texture->version;
    ++stats.textureUploads;
    stats.uploadedBytes += static_cast<long long>(texture->rgba.size());
  }
  t.lastUsed = frame;
  return t.id;
}

void Renderer::Impl::sweep() {
  // Meshes and textures nobody drew for a while, whose asset is gone, give their GL objects back.
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frame - it->second.lastUsed > 120 && it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vertices);
      glDeleteBuffers(1, &it->second.indices);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (frame - it->second.lastUsed > 120 && it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::drawFrame(int width, int height) {
  Impl& d = *impl_;
  d.flushTriangles = flushTriangles;
  d.trianglesSinceFlush = 0;
  d.stats = {};
  if (!d.loaded || width <= 0 || height <= 0) return;
  ++d.frame;
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);

  Camera* camera = Camera::main();
  ColorRGBA bg = camera ? camera->backgroundColor : ColorRGBA::black();
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera) return;

  Mat4 viewProjection =
      camera->projectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * camera->viewMatrix();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The world, then the screen over it on a depth buffer of its own.
  d.worldMeshes.clear();
  d.screenMeshes.clear();
  for (MeshRenderer* r : Registered<MeshRenderer>::all())
    (ScreenLayer::contains(r->sceneObject()) ? d.screenMeshes : d.worldMeshes).push_back(r);
  d.worldLabels.clear();
  d.screenLabels.clear();
  for (TextLabel* l : Registered<TextLabel>::all())
    (ScreenLayer::contains(l->sceneObject()) ? d.screenLabels : d.worldLabels).push_back(l);
  // The screen takes the nearest tenth of the depth range and the world the rest, so that the
  // screen is in front of all the world without a second clear of the depth buffer.
  glDepthRangef(kScreenDepthShare, 1.0f);
  d.drawMeshes(d.worldMeshes, viewProjection, *camera, lighting, false);
  d.drawLabels(d.worldLabels, viewProjection);
  if (!d.screenMeshes.empty() || !d.screenLabels.empty()) {
    glDepthMask(GL_TRUE);
    glDepthRangef(0.0f, kScreenDepthShare);
    d.drawMeshes(d.screenMeshes, viewProjection, *camera, lighting, true);
    d.drawLabels(d.screenLabels, viewProjection);
  }
  glDepthRangef(0.0f, 1.0f);
  glBindVertexArray(0);
  if (d.frame % 60 == 0) d.sweep();
}

void Renderer::Impl::drawMeshes(const std::vector<MeshRenderer*>& list, const Mat4& viewProjection,
                                const Camera& camera, const Lighting& light, bool screen) {
  const Frustum frustum = frustumOf(viewProjection);
  const Vec3 camPos = camera.transform().position(), camForward = camera.transform().forward();
  // Linear fog: none before the start, complete at the end (world units from the camera).
  Vec2 fog(0);
  float fogEnd = std::numeric_limits<float>::infinity();
  ColorRGBA fogColor = ShaderGlobals::getColor("_mainFogColor", camera.backgroundColor);
  if (!screen && ShaderGlobals::has("_mainFogEnd")) {
    float start = ShaderGlobals::getFloat("_mainFogStart", 0), end = ShaderGlobals::getFloat("_mainFogEnd", 0);
    float span = std::max(end - start, 1e-4f);
    fog = {1.0f / span, -start / span};
    // Wholly in the fog a mesh is drawn in the fog colour, which is also the sky behind it when
    // the camera is painted with it: it is skipped, and looks the same.
    const ColorRGBA& bg = camera.backgroundColor;
    if (std::fabs(bg.r - fogColor.r) + std::fabs(bg.g - fogColor.g) + std::fabs(bg.b - fogColor.b) < 1.0f / 255.0f)
      fogEnd = end;
  }
  items.clear();
  instances.clear();
  for (MeshRenderer* r : list) {
    if (!r->enabled || !r->mesh || !r->sceneObject().activeInHierarchy()) continue;
    const Mesh& mesh = *r->mesh;
    if (mesh.indices.empty()) continue;
    const Mat4& model = r->transform().localToWorld();
    // World box of the mesh's box: centre moved, extents through |rotation x scale|.
    Bounds b = mesh.bounds();
    Vec3 c = Vec3(model * Vec4(b.center(), 1)), e = b.extents();
    Vec3 we = glm::abs(Vec3(model[0])) * e.x + glm::abs(Vec3(model[1])) * e.y + glm::abs(Vec3(model[2])) * e.z;
    const float depth = glm::dot(c - camPos, camForward), reach = glm::dot(we, glm::abs(camForward));
    if (depth - reach >= fogEnd || boxOutside(frustum, c, we)) {
      ++stats.culled;
      continue;
    }
    GpuMesh* g = meshFor(r->mesh);
    if (!g) continue;
    const Material* mat = r->drawnMaterial();
    ColorRGBA col = mat ? mat->color : ColorRGBA::white();
    if (col.a <= 0.0f) continue;
    unsigned flags = 0;
    if (col.a < 0.999f) flags |= kBlended;
    if (mat && mat->doubleSided) flags |= kDoubleSided;
    if (mat && mat->unlit) flags |= kUnlit;
    if (glm::determinant(glm::mat3(model)) < 0) flags |= kMirrored;
    GLuint tex = mat ? textureFor(mat->mainTexture) : white;
    Instance inst;
    std::memcpy(inst.model, &model[0][0], sizeof inst.model);
    inst.color[0] = col.r;
    inst.color[1] = col.g;
    inst.color[2] = col.b;
    inst.color[3] = col.a;
    items.push_back({g, tex, flags, depth, static_cast<std::uint32_t>(instances.size())});
    instances.push_back(inst);
  }
  if (items.empty()) return;

  // One run per mesh, texture and state, its instances nearest first.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.flags != b.flags) return a.flags < b.flags;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.texture != b.texture) return a.texture < b.texture;
    return a.depth < b.depth;
  });
  sorted.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) sorted[i] = instances[items[i].index];
  runs.clear();
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    while (j < items.size() && items[j].mesh == items[i].mesh && items[j].texture == items[i].texture &&
           items[j].flags == items[i].flags)
      ++j;
    runs.push_back({i, j, items[i].depth});
    i = j;
  }
  // Opaque runs nearest first, so that depth testing spares software GL the hidden fragments;
  // blended runs after them, farthest first.
  std::sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
    bool ab = items[a.begin].flags & kBlended, bb = items[b.begin].flags & kBlended;
    if (ab != bb) return bb;
    return ab ? a.depth > b.depth : a.depth < b.depth;
  });

  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  auto bytes = static_cast<GLsizeiptr>(sorted.size() * sizeof(Instance));
  // A fresh store each frame (orphaning), so the driver never waits for last frame's draws.
  if (bytes > instanceCapacity) instanceCapacity = std::max<GLsizeiptr>(bytes, instanceCapacity * 2);
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, sorted.data());

  // Values shared by every batch, in both variants of the program.
  Vec3 towardSun = math::normalizedOrZero(light.towardSun);
  for (const WorldProgram& w : world) {
    glUseProgram(w.id);
    glUniformMatrix4fv(w.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3fv(w.cameraPosition, 1, &camPos.x);
    glUniform3fv(w.cameraForward, 1, &camForward.x);
    glUniform3fv(w.towardSun, 1, &towardSun.x);
    glUniform3fv(w.sunColor, 1, &light.sunColor.x);
    glUniform3fv(w.ambientColor, 1, &light.ambientColor.x);
    glUniform1i(w.texture, 0);
    glUniform3f(w.fogColor, fogColor.r, fogColor.g, fogColor.b);
  }
  glActiveTexture(GL_TEXTURE0);

  const WorldProgram* program = nullptr;
  unsigned state = ~0u;
  GLuint boundTexture = ~0u;
  for (const Run& run : runs) {
    const size_t i = run.begin, j = run.end;
    const DrawItem& it = items[i];
    const WorldProgram* wanted = &world[it.texture != white ? 1 : 0];
    if (wanted != program) {
      program = wanted;
      glUseProgram(program->id);
      state = ~0u;  // the per-batch uniforms belong to the program
    }
    if (it.flags != state) {
      bool blended = it.flags & kBlended;
      if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // On the screen a see-through panel still hides the labels behind it (drawn after it).
        glDepthMask(screen ? GL_TRUE : GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
      if (it.flags & kDoubleSided) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
      }
      // Outward faces wind clockwise on screen; a mirroring transform turns them around.
      glFrontFace((it.flags & kMirrored) ? GL_CCW : GL_CW);
      bool lit = !(it.flags & kUnlit);
      glUniform1f(program->lit, lit ? 1.0f : 0.0f);
      glUniform1f(program->doubleSided, (it.flags & kDoubleSided) ? 1.0f : 0.0f);
      // Unlit parts (glowing things) fade into the haze like the rest of the world.
      glUniform2f(program->fog, fog.x, fog.y);
      state = it.flags;
    }
    if (it.texture != boundTexture) {
      glBindTexture(GL_TEXTURE_2D, it.texture);
      boundTexture = it.texture;
    }
    glBindVertexArray(it.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // A run of many instances goes in pieces of about flushTriangles each, so that the flushes
    // below can fall inside it (see Renderer::flushTriangles).
    const int perInstance = std::max(1, static_cast<int>(it.mesh->indexCount / 3));
    const size_t piece = flushTriangles > 0 ? static_cast<size_t>(std::max(1, flushTriangles / perInstance)) : j - i;
    for (size_t k = i; k < j; k += piece) {
      const size_t e = std::min(j, k + piece);
      auto base = static_cast<GLintptr>(k * sizeof(Instance));
      for (GLuint a = 0; a < 4; ++a)
        glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + static_cast<GLintptr>(a * 16)));
      glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + static_cast<GLintptr>(offsetof(Instance, color))));
      auto count = static_cast<GLsizei>(e - k);
      glDrawElementsInstanced(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
      ++stats.drawCalls;
      stats.instances += count;
      stats.triangles += perInstance * count;
      trianglesSinceFlush += perInstance * count;
      if (flushTriangles > 0 && trianglesSinceFlush >= flushTriangles) {
        glFlush();
        trianglesSinceFlush = 0;
      }
    }
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);
}

void Renderer::Impl::drawLabels(const std::vector<TextLabel*>& list, const Mat4& viewProjection) {
  if (!atlas || !font || !font->loaded()) return;
  textVertices.clear();
  for (TextLabel* label : list) {
    if (!label->enabled || label->text.empty() || !label->sceneObject().activeInHierarchy()) continue;
    if (label->color.a <= 0.0f) continue;
    glyphs.clear();
    font->layout(label->text, label->anchor, glyphs);
    if (glyphs.empty()) continue;
    const Mat4& model = label->transform().localToWorld();
    float s = label->characterSize;
    std::uint8_t col[4] = {};
    auto setColor = [&](ColorRGBA c) {
      col[0] = toByte(c.r);
      col[1] = toByte(c.g);
      col[2] = toByte(c.b);
      col[3] = toByte(c.a);
    };
    auto vertex = [&](float x, float y, float u, float v) {
      Vec3 p = Vec3(model * Vec4(x * s, y * s, 0, 1));
      TextVertex tv;
      std::memcpy(tv.position, &p, sizeof tv.position);
      tv.uv[0] = u;
      tv.uv[1] = v;
      std::memcpy(tv.color, col, 4);
      textVertices.push_back(tv);
    };
    auto quads = [&](Vec2 shift) {
      for (const GlyphQuad& q : glyphs) {
        Vec2 a = q.min + shift, b = q.max + shift;
        vertex(a.x, b.y, q.uvMin.x, q.uvMin.y);
        vertex(b.x, b.y, q.uvMax.x, q.uvMin.y);
        vertex(b.x, a.y, q.uvMax.x, q.uvMax.y);
        vertex(a.x, b.y, q.uvMin.x, q.uvMin.y);
        vertex(b.x, a.y, q.uvMax.x, q.uvMax.y);
        vertex(a.x, a.y, q.uvMin.x, q.uvMax.y);
      }
    };
    if (label->plateColor.a > 0.0f) {
      Vec2 lo, hi;
      font->blockRect(label->text, label->anchor, lo, hi);
      lo -= Vec2(label->platePadding);
      hi += Vec2(label->platePadding);
      setColor(label->plateColor);
      vertex(lo.x, hi.y, -1, 0);
      vertex(hi.x, hi.y, -1, 0);
      vertex(hi.x, lo.y, -1, 0);
      vertex(lo.x, hi.y, -1, 0);
      vertex(hi.x, lo.y, -1, 0);
      vertex(lo.x, lo.y, -1, 0);
    }
    if (label->shadowColor.a > 0.0f) {
      setColor(label->shadowColor);
      quads(label->shadowOffset);
    }
    setColor(label->color);
    quads(Vec2(0));
    ++stats.labels;
  }
  if (textVertices.empty()) return;

  glBindVertexArray(textVao);
  glBindBuffer(GL_ARRAY_BUFFER, textBuffer);
  auto bytes = static_cast<GLsizeiptr>(textVertices.size() * sizeof(TextVertex));
  if (bytes > textCapacity) textCapacity = std::max<GLsizeiptr>(bytes, textCapacity * 2);
  glBufferData(GL_ARRAY_BUFFER, textCapacity, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, textVertices.data());

  glUseProgram(textProgram);
  glUniformMatrix4fv(textViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform1i(textAtlas, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Text lies on its plate: pull it forward so that the plate never hides it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(textVertices.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(textVertices.size() / 3);
}

// ---- helpers for surfaces --------------------------------------------------------------------

bool gl::readPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return false;
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's first row is the bottom one.
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    std::uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return true;
}

void gl::finish() { glFinish(); }

// ---- the engine's render step ----------------------------------------------------------------

RenderSystem::RenderSystem() = default;

RenderSystem::~RenderSystem() {
  // Without the surface's context the GL objects cannot be freed here; detach() does that.
  if (surface_) Log::warning("Render: the render system went before detach(); its GL objects were left.");
}

bool RenderSystem::attach(RenderSurface& surface) {
  if (surface_) detach();
  if (!surface.makeCurrent()) {
    Log::error("Render: cannot make the surface's GL context current.");
    return false;
  }
  if (!renderer_.load()) return false;
  surface_ = &surface;
  return true;
}

void RenderSystem::detach() {
  if (!surface_) return;
  if (surface_->makeCurrent()) renderer_.unload();
  surface_ = nullptr;
}

namespace {
// Near enough the start of the process: static initialisation, before main().
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();
bool g_firstFrameTold = false;
}  // namespace

void RenderSystem::render() {
  if (!surface_ || !drawing) return;
  if (!surface_->makeCurrent()) return;
  renderer_.drawFrame(surface_->width(), surface_->height());
  if (!g_firstFrameTold) {
    // Once per process, waited for, so that the time includes the GL work of the frame.
    g_firstFrameTold = true;
    surface_->finish();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_processStart);
    Log::info("Render: the first frame was drawn " + std::to_string(ms.count()) + " ms after the start.");
  }
}

}  // namespace contrail

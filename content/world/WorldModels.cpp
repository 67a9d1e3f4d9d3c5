/*
 * Builds the meshes of the ground and the scenery for the eight landscapes, with colour stored per
 * vertex and box solids added to the shapes that block flight. A builder collects primitives
 * around the model's own origin, which lies at ground level except for the windmill fan, centred
 * on its hub. Heights derive from H, the flight height: obstacles rise past it, while decoration
 * ends at about half of it and has no solids. The `variant` argument turns through fixed tables of
 * colours, heights and counts, so the same arguments give the same model. Parts that must fit
 * together, such as windmill tower and fan or lighthouse and lamp, share a height function and
 * need the same H.
 */
#include "content/world/WorldModels.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "content/models/Primitives.h"

namespace contrail::worldmodels {

using models::MeshBuilder;

namespace {

// Scales colour but not alpha. Nothing is clamped, so a factor above 1 can carry a channel past 1:
// a blue of 0.96 shaded by 1.1 gives 1.056.
ColorRGBA shade(ColorRGBA c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Goes from `a` at t = 0 to `b` at t = 1.
ColorRGBA mix(ColorRGBA a, ColorRGBA b, float t) { return math::lerp(a, b, t); }

// A box standing on y = 0 at (x, z), as mesh and solid at once.
void standingBox(MeshBuilder& b, Model& m, Vec3 base, Vec3 size, ColorRGBA sides, ColorRGBA top, bool solid) {
  // `base` is the middle of the footprint, so the box is raised by half its height. Mesh and solid
  // use the same centre and size, and therefore coincide exactly.
  Vec3 center = base + Vec3(0, size.y * 0.5f, 0);
  b.box(center, size, sides, top);
  if (solid) m.solids.push_back({center, size});
}

// Horizontal bands of windows around a box building: thin darker boxes a little proud of the walls.
void windowBands(MeshBuilder& b, Vec3 base, Vec3 size, float from, float step, ColorRGBA glass) {
  // `step` must be above 0 or the loop never ends. Stopping 1.5 below the roof keeps the 0.9 high
  // bands clear of the top edge: with a height of 29.2, from 2.5 in steps of 3, nine bands are
  // made, the last at 26.5. The bands go into the mesh only, so the solid stays flush with the
  // walls.
  for (float y = from; y < size.y - 1.5f; y += step)
    b.box(base + Vec3(0, y, 0), Vec3(size.x + 0.2f, 0.9f, size.z + 0.2f), glass);
}

// Called last, once all primitives are in the builder. Without a second argument the model has an
// empty list of solids, which is how decoration ends up with nothing to hit.
Model finish(MeshBuilder& b, Model m = {}) {
  m.mesh = b.build();
  return m;
}

}  // namespace

// ---- ground --------------------------------------------------------------------------------

constexpr int kGroundSegments = 2;

// `colourAt` gets the x of a strip's centre and the strip's index, once per strip from left to
// right, and once more at the end with (0, 0) for the side walls. A callback that keeps state has
// to allow for that extra call.
MeshPtr ground(float length, float stripWidth, const std::function<ColorRGBA(float, int)>& colourAt) {
  MeshBuilder b("Ground");
  const float hz = length * 0.5f;
  // Rounded up so that the strips always reach the right edge. When the width does not divide
  // evenly, the last strip is cut off at kGroundHalfWidth by the min below.
  int strips = static_cast<int>(std::ceil(2 * kGroundHalfWidth / stripWidth));
  for (int i = 0; i < strips; ++i) {
    float x0 = -kGroundHalfWidth + i * stripWidth;
    float x1 = std::min(x0 + stripWidth, kGroundHalfWidth);
    ColorRGBA c = colourAt((x0 + x1) * 0.5f, i);
    // Darker toward the edges, smoothly from the corridor outward.
    auto edge = [&](float x) {
      // Smoothstep: no darkening up to 150 from the centre line, 35% at the rim and half of that,
      // a factor of 0.825, midway between. The factor depends on x alone, so two strips darken
      // equally along their shared edge and only their base colours differ there.
      float t = std::clamp((std::fabs(x) - 150.0f) / (kGroundHalfWidth - 150.0f), 0.0f, 1.0f);
      return shade(c, 1.0f - 0.35f * t * t * (3 - 2 * t));
    };
    // Each strip in segments along the chunk: fog is worked out per vertex, and a triangle that
    // reaches across the start or the end of the fog is off by up to a quarter of its own depth
    // over the depth of the fog (10 / 155 / 4: under 2%, a colour step or two).
    for (int k = 0; k < kGroundSegments; ++k) {
      // One segment's end and the next one's start come from the same expression, so they match
      // exactly and leave no crack. A length of 20 gives -10 to 0 and 0 to 10.
      float z0 = -hz + length * static_cast<float>(k) / kGroundSegments;
      float z1 = -hz + length * static_cast<float>(k + 1) / kGroundSegments;
      Vec3 a(x0, 0, z0), bb(x0, 0, z1), cc(x1, 0, z1), d(x1, 0, z0);
      b.triangle(a, bb, cc, edge(x0), edge(x0), edge(x1));
      b.triangle(a, cc, d, edge(x0), edge(x1), edge(x1));
    }
  }
  // A thick underside, so that the slab reads as solid ground from any low angle: its sides
  // only, since the strips cover its top (which would be drawn under the whole ground a second
  // time) and its bottom faces away from every camera above the ground.
  b.walls(Vec3(0, -1.05f, 0), Vec3(2 * kGroundHalfWidth, 2.0f, length), shade(colourAt(0, 0), 0.6f));
  return b.build();
}

// ---- farmland ------------------------------------------------------------------------------

float windmillHubHeight(float H) { return 1.25f * H + 3.0f; }
// At H = 12 the hub is at 18 and a blade is 7.5 long. A fan turning at hub height thus sweeps from
// about 10 up to 26 and crosses the flight height, which is what makes it an obstacle.
float windmillBladeLength(float H) { return 0.5f * H + 1.5f; }

// The single solid is a box 3.6 wide, between the 5.6 across the foot and the 3.2 across the top
// of the tapering wall. It ends where the roof begins.
Model windmillTower(float H) {
  MeshBuilder b("WindmillTower");
  Model m;
  const float top = windmillHubHeight(H) + 1.0f;
  const ColorRGBA wall(0.93f, 0.90f, 0.84f), roof(0.72f, 0.26f, 0.20f), wood(0.45f, 0.30f, 0.18f);
  b.frustum(Vec3(0), 2.8f, 1.6f, top, 8, wall);
  b.cone(Vec3(0, top, 0), 2.3f, 2.8f, 8, roof);
  b.box(Vec3(0, 1.2f, -2.5f), Vec3(1.4f, 2.4f, 0.4f), wood);             // door, facing -z
  // top - 1 is windmillHubHeight(H) again, so the housing lies on the fan's axis. If the margin in
  // `top` changes, this offset must change with it.
  b.box(Vec3(0, top - 1.0f, -1.6f), Vec3(0.8f, 0.8f, 1.6f), wood);      // axle housing
  m.solids.push_back({Vec3(0, top * 0.5f, 0), Vec3(3.6f, top, 3.6f)});
  return finish(b, m);
}

// Modelled around the hub instead of the ground, so that turning the object about its forward axis
// spins the blades in place.
Model windmillFan(float H) {
  MeshBuilder b("WindmillFan");
  Model m;
  const float L = windmillBladeLength(H);
  const ColorRGBA sail(0.90f, 0.86f, 0.78f), frame(0.50f, 0.34f, 0.22f);
  b.box(Vec3(0), Vec3(1.2f, 1.2f, 0.8f), frame);
  for (int i = 0; i < 4; ++i) {
    // Each blade is built pointing up, then only what was added since the mark is turned by 0, 90,
    // 180 or 270 degrees. Taking the mark outside the loop would turn the earlier blades again.
    size_t mk = b.mark();
    b.box(Vec3(0, L * 0.5f + 0.4f, 0), Vec3(0.35f, L, 0.25f), frame);             // spar
    b.box(Vec3(0.75f, L * 0.55f + 0.6f, 0.05f), Vec3(1.4f, L * 0.8f, 0.12f), sail);  // sail cloth
    b.transformSince(mk, glm::mat4_cast(math::angleAxis(90.0f * i, math::kForward)));
  }
  // One bar along y, one along x: they turn with the rotor.
  m.solids.push_back({Vec3(0), Vec3(2.0f, 2 * L + 1.0f, 0.6f)});
  // Both bars reach L + 0.5 from the hub, just past the spar tips at L + 0.4. At H = 12 that makes
  // them 16 long.
  m.solids.push_back({Vec3(0), Vec3(2 * L + 1.0f, 2.0f, 0.6f)});
  return finish(b, m);
}

// A one-row ramp from dark edge at the left to pale cloth at the right, four bytes per texel in
// the order r, g, b, a.
std::shared_ptr<Texture> windmillSailRamp() {
  auto ramp = std::make_shared<Texture>();
  ramp->name = "WindmillSailRamp";
  ramp->width = 16;
  ramp->height = 1;
  const ColorRGBA edge(0.36f, 0.24f, 0.15f), cloth(1.0f, 0.96f, 0.88f);
  for (int x = 0; x < ramp->width; ++x) {
    float t = static_cast<float>(x) / static_cast<float>(ramp->width - 1);
    // Squaring t holds the ramp near the edge colour for longer: texel 7 of 0 to 15 has t = 0.47
    // but is only 22% cloth.
    ColorRGBA c = mix(edge, cloth, t * t);
    for (float v : {c.r, c.g, c.b, c.a}) ramp->rgba.push_back(static_cast<std::uint8_t>(std::lround(v * 255)));
  }
  return ramp;
}

// Makes two trees for an even variant and three for an odd one. `variant` must not be negative,
// here and in the other models that take it, because its remainder indexes the colour tables. The
// tallest crown ends at about 0.44 H.
Model roundTrees(float H, int variant) {
  MeshBuilder b("RoundTrees");
  const ColorRGBA trunk(0.42f, 0.28f, 0.16f);
  const ColorRGBA greens[3] = {{0.24f, 0.52f, 0.20f}, {0.32f, 0.60f, 0.22f}, {0.20f, 0.45f, 0.17f}};
  const Vec3 spots[3] = {{0, 0, 0}, {4.5f, 0, 2.5f}, {-3.8f, 0, 3.2f}};
  int n = 2 + variant % 2;
  for (int i = 0; i < n; ++i) {
    float s = 1.0f - 0.15f * i;
    float th = 0.18f * H * s, r = 0.14f * H * s;
    // The trunk stands on the ground and reaches up to the crown's centre, so that neither of
    // its ends can be seen and it needs no caps: what shows of it is what shows below the crown.
    b.tube(spots[i], 0.35f * s + 0.02f * H, th + r * 0.85f, 6, trunk);
    // The centre is 0.85 r above the trunk height `th`, so the crown dips 0.15 r below it and
    // closes around the trunk.
    b.ball(spots[i] + Vec3(0, th + r * 0.85f, 0), r, 1, greens[(i + variant) % 3]);
  }
  return finish(b);
}

// ---- desert canyon -------------------------------------------------------------------------

Model mesa(float H, int variant) {
  MeshBuilder b("Mesa");
  Model m;
  // At H = 12, variant 0 is 21.6 high and variant 1 is 24.6.
  const float h = 1.3f * H + 6.0f + 3.0f * variant;
  const float r0 = 12.0f + 2.0f * variant, r1 = 9.0f + variant;
  const ColorRGBA low(0.78f, 0.42f, 0.20f), band(0.86f, 0.55f, 0.28f), cap(0.92f, 0.68f, 0.40f);
  // The three tiers take 0.4, 0.35 and 0.25 of the height, and each starts with the radius the one
  // below ended on. Changing one share or radius without its neighbour opens a step or a gap.
  b.frustum(Vec3(0), r0, r0 * 0.92f, h * 0.4f, 7, low);
  b.frustum(Vec3(0, h * 0.4f, 0), r0 * 0.92f, r1 * 1.05f, h * 0.35f, 7, band);
  b.frustum(Vec3(0, h * 0.75f, 0), r1 * 1.05f, r1, h * 0.25f, 7, low);
  b.frustum(Vec3(0, h, 0), r1, r1 * 0.9f, 0.8f, 7, cap);
  // The solid is sized from the top radius, not the foot: variant 0 gets a box 17.1 wide where the
  // rock is 24 across at the ground. The sloping lower flanks therefore reach outside it.
  float half = r1 * 0.95f;
  m.solids.push_back({Vec3(0, h * 0.5f, 0), Vec3(2 * half, h, 2 * half)});
  return finish(b, m);
}

// Legs and lintel are three separate solids, which leaves the opening free to fly through. It is
// 12 wide, from x = -6 to 6, and legH high, 21.6 at H = 12. One box around the whole arch would
// block it.
Model rockArch(float H) {
  MeshBuilder b("RockArch");
  Model m;
  const float legH = 1.3f * H + 6.0f;
  const ColorRGBA leg(0.76f, 0.40f, 0.22f), top(0.86f, 0.54f, 0.30f);
  standingBox(b, m, Vec3(-8.5f, 0, 0), Vec3(5.0f, legH, 5.5f), leg, top, true);
  standingBox(b, m, Vec3(8.5f, 0, 0), Vec3(5.0f, legH, 5.5f), leg, top, true);
  standingBox(b, m, Vec3(0, legH, 0), Vec3(23.0f, 4.5f, 5.5f), top, shade(top, 1.08f), true);
  // Rests on the lintel, whose top is at legH + 4.5, and is drawn only.
  b.box(Vec3(0, legH + 5.0f, 0), Vec3(14.0f, 1.0f, 4.0f), leg);
  return finish(b, m);
}

// The centres lie lower than the radii, so the stones are partly sunk in the ground and show no
// gap beneath. The highest point is 0.17 H.
Model desertRocks(float H) {
  MeshBuilder b("DesertRocks");
  const ColorRGBA c(0.74f, 0.50f, 0.30f);
  b.ball(Vec3(0, 0.05f * H, 0), 0.12f * H, 0, c);
  b.ball(Vec3(3.0f, 0.02f * H, 1.5f), 0.08f * H, 0, shade(c, 0.9f));
  b.ball(Vec3(-2.5f, 0.02f * H, -1.0f), 0.06f * H, 0, shade(c, 1.1f));
  return finish(b);
}

// ---- city ----------------------------------------------------------------------------------

Model tower(float H, int variant) {
  MeshBuilder b("Tower");
  Model m;
  const ColorRGBA concrete[2] = {{0.62f, 0.63f, 0.66f}, {0.72f, 0.69f, 0.62f}};
  const ColorRGBA glass(0.28f, 0.34f, 0.44f);
  // Variant 0 is a tall square tower, any other a lower, wider slab: 29.2 and 22.2 high at H = 12.
  // Both stay above H, as an obstacle must.
  Vec3 size = variant == 0 ? Vec3(10.0f, 1.6f * H + 10.0f, 10.0f) : Vec3(15.0f, 1.35f * H + 6.0f, 7.5f);
  ColorRGBA c = concrete[variant % 2];
  standingBox(b, m, Vec3(0), size, c, shade(c, 1.15f), true);
  windowBands(b, Vec3(0), size, 2.5f, 3.0f, glass);
  b.box(Vec3(0, size.y + 0.8f, 0), Vec3(size.x * 0.4f, 1.6f, size.z * 0.4f), shade(c, 0.8f));  // roof plant
  return finish(b, m);
}

// The origin is the centre of the foot, so rotating the object about it tips the block over its
// base.
Model fallingBlock(float H) {
  MeshBuilder b("FallingBlock");
  Model m;
  const ColorRGBA c(0.58f, 0.55f, 0.52f), glass(0.30f, 0.30f, 0.36f);
  Vec3 size(7.0f, 1.45f * H + 8.0f, 7.0f);
  standingBox(b, m, Vec3(0), size, c, shade(c, 1.15f), true);
  windowBands(b, Vec3(0), size, 2.0f, 2.6f, glass);
  return finish(b, m);
}

Model lowBlocks(float H, int variant) {
  MeshBuilder b("LowBlocks");
  const ColorRGBA walls[3] = {{0.78f, 0.74f, 0.66f}, {0.60f, 0.61f, 0.63f}, {0.70f, 0.58f, 0.50f}};
  const Vec3 spots[3] = {{0, 0, 0}, {7.0f, 0, 1.0f}, {-6.5f, 0, -1.5f}};
  for (int i = 0; i < 3; ++i) {
    ColorRGBA c = walls[(i + variant) % 3];
    // Colour and height use the same index, so a wall colour always comes with one height: 0.18,
    // 0.25 or 0.32 H. Variants 0 to 2 only change which spot gets which block, and variant 3
    // repeats variant 0.
    float h = (0.18f + 0.07f * ((i + variant) % 3)) * H;
    b.box(spots[i] + Vec3(0, h * 0.5f, 0), Vec3(5.5f, h, 5.5f), c, shade(c, 0.75f));
  }
  return finish(b);
}

MeshPtr roadMarks(float length) {
  MeshBuilder b("RoadMarks");
  const ColorRGBA paint(0.95f, 0.82f, 0.25f);
  // A dashed centre line on every road, one dash per chunk length.
  for (float x = -300.0f; x <= 300.0f; x += 60.0f) {
    // The dashes lie at x = -270, -210 and so on up to 330, and line up only with roads centred
    // there. Each is 0.4 of the length, 8 for a chunk of 20, and is raised by 0.03 so that it does
    // not flicker against the ground.
    float cx = x + 30.0f;
    b.quad(Vec3(cx - 0.4f, 0.03f, -length * 0.2f), Vec3(cx - 0.4f, 0.03f, length * 0.2f),
           Vec3(cx + 0.4f, 0.03f, length * 0.2f), Vec3(cx + 0.4f, 0.03f, -length * 0.2f), paint);
  }
  return b.build();
}

// ---- snowfield -----------------------------------------------------------------------------

Model iceSpire(float H) {
  MeshBuilder b("IceSpire");
  Model m;
  const float h = 1.5f * H + 10.0f;
  const ColorRGBA ice(0.55f, 0.80f, 0.96f), pale(0.75f, 0.92f, 1.0f);
  b.cone(Vec3(0), 4.8f, h, 6, ice);
  b.cone(Vec3(3.0f, 0, 1.5f), 2.6f, h * 0.55f, 5, pale);
  b.cone(Vec3(-2.4f, 0, -1.8f), 2.0f, h * 0.4f, 5, shade(ice, 1.1f));
  // The solid stops short of the thin tip and is narrower than the foot. At H = 12 it is 18.4 high
  // against a spire of 28, and its half width of 2.2 fits inside the ice at flight height, where
  // the cone's radius is about 2.7.
  m.solids.push_back({Vec3(0, (1.2f * H + 4.0f) * 0.5f, 0), Vec3(4.4f, 1.2f * H + 4.0f, 4.4f)});
  return finish(b, m);
}

Model pines(float H, int variant) {
  MeshBuilder b("Pines");
  const ColorRGBA needle(0.10f, 0.26f, 0.19f), trunk(0.32f, 0.22f, 0.14f), snow(0.95f, 0.97f, 1.0f);
  const Vec3 spots[3] = {{0, 0, 0}, {3.5f, 0, 2.0f}, {-3.0f, 0, 2.8f}};
  int n = 2 + variant % 2;
  for (int i = 0; i < n; ++i) {
    float s = 1.0f - 0.12f * i;
    Vec3 p = spots[i];
    b.cylinder(p, 0.3f + 0.01f * H, 0.08f * H * s, 5, trunk);
    // The tiers overlap, each cone starting below the tip of the one before: 0.07 to 0.31 H, 0.19
    // to 0.40 H, then 0.31 to 0.48 H, for the first tree.
    b.cone(p + Vec3(0, 0.07f * H * s, 0), 0.14f * H * s, 0.24f * H * s, 7, needle);
    b.cone(p + Vec3(0, 0.19f * H * s, 0), 0.11f * H * s, 0.21f * H * s, 7, shade(needle, 1.1f));
    b.cone(p + Vec3(0, 0.31f * H * s, 0), 0.08f * H * s, 0.17f * H * s, 7, shade(needle, 1.2f));
    // At 0.42 H the cone beneath has narrowed to about 0.028 H, so the cap's 0.035 H covers its
    // tip completely.
    b.cone(p + Vec3(0, 0.42f * H * s, 0), 0.035f * H * s, 0.07f * H * s, 5, snow);
  }
  return finish(b);
}

// ---- volcanic ------------------------------------------------------------------------------

Model basaltColumns(float H, int variant) {
  MeshBuilder b("BasaltColumns");
  Model m;
  const ColorRGBA rock(0.22f, 0.21f, 0.23f), top(0.34f, 0.31f, 0.30f);
  const Vec3 spots[5] = {{0, 0, 0}, {3.1f, 0, 0.6f}, {1.4f, 0, 2.8f}, {-1.6f, 0, 2.6f}, {-3.0f, 0, 0.2f}};
  const float extra[5] = {6.0f, 2.0f, 9.0f, 4.0f, 7.0f};
  for (int i = 0; i < 5; ++i) {
    // The variant moves the five extras around among the columns without changing the set. The
    // lowest column is thus 1.25 H + 2 for every variant, and the solid below relies on that
    // height.
    float h = 1.25f * H + extra[(i + variant) % 5];
    b.cylinder(spots[i], 1.7f, h, 6, rock);
    b.cylinder(spots[i] + Vec3(0, h, 0), 1.5f, 0.4f, 6, top);
  }
  // Every column reaches above H, so one box around the cluster up to the lowest top is fair.
  m.solids.push_back({Vec3(0, (1.25f * H + 2.0f) * 0.5f, 1.3f), Vec3(9.0f, 1.25f * H + 2.0f, 6.4f)});
  return finish(b, m);
}

// Half-buried stones reaching 0.14 H at most.
Model lavaRocks(float H) {
  MeshBuilder b("LavaRocks");
  const ColorRGBA rock(0.17f, 0.15f, 0.14f), hot(0.55f, 0.14f, 0.05f);
  b.ball(Vec3(0, 0.03f * H, 0), 0.11f * H, 0, rock);
  b.ball(Vec3(2.8f, 0.02f * H, 1.2f), 0.07f * H, 0, hot);
  b.ball(Vec3(-2.2f, 0.02f * H, -1.4f), 0.08f * H, 0, shade(rock, 1.2f));
  return finish(b);
}

MeshPtr lavaCracks(float length) {
  MeshBuilder b("LavaCracks");
  const ColorRGBA glow(0.98f, 0.32f, 0.06f), ember(0.80f, 0.12f, 0.03f);
  // The fixed seed gives the same cracks at every call within one build of the program.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> jitter(-3.5f, 3.5f);
  const float hz = length * 0.5f;
  // Each crack starts and ends at the same x, so it runs on into the next volcanic chunk.
  for (float x = -280.0f; x <= 280.0f; x += 23.0f) {
    // The two inner points are jittered separately by up to 3.5 to either side. The height of 0.04
    // keeps the cracks just above the ground plane.
    Vec3 pts[4] = {{x, 0.04f, -hz}, {x + jitter(rng), 0.04f, -hz * 0.35f}, {x + jitter(rng), 0.04f, hz * 0.35f},
                   {x, 0.04f, hz}};
    for (int i = 0; i < 3; ++i) {
      Vec3 a = pts[i], c = pts[i + 1];
      // A half width: the middle piece is 1.2 wide and the outer two 0.7. Both outer pieces share
      // width and colour, so the crack also matches across a chunk border.
      float w = 0.35f + 0.25f * static_cast<float>(i % 2);
      b.quad(a + Vec3(-w, 0, 0), c + Vec3(-w, 0, 0), c + Vec3(w, 0, 0), a + Vec3(w, 0, 0), i == 1 ? glow : ember);
    }
  }
  return b.build();
}

// ---- autumn forest -------------------------------------------------------------------------

Model coneTrees(float H, int variant) {
  MeshBuilder b("ConeTrees");
  const ColorRGBA trunk(0.34f, 0.22f, 0.12f);
  const ColorRGBA leaves[3] = {{0.93f, 0.50f, 0.12f}, {0.78f, 0.20f, 0.10f}, {0.88f, 0.68f, 0.18f}};
  const Vec3 spots[3] = {{0, 0, 0}, {3.2f, 0, 1.8f}, {-2.8f, 0, 2.4f}};
  for (int i = 0; i < 3; ++i) {
    float s = 1.0f - 0.14f * i;
    b.cylinder(spots[i], 0.3f + 0.01f * H, 0.1f * H * s, 5, trunk);
    // The cone starts at 0.08 H, below the trunk's top at 0.1 H, so the joint is hidden. The first
    // tree ends at 0.5 H.
    b.cone(spots[i] + Vec3(0, 0.08f * H * s, 0), 0.15f * H * s, 0.42f * H * s, 7, leaves[(i + variant) % 3]);
  }
  return finish(b);
}

Model oldTree(float H) {
  MeshBuilder b("OldTree");
  Model m;
  const ColorRGBA bark(0.33f, 0.21f, 0.12f), crown(0.72f, 0.17f, 0.08f), crown2(0.90f, 0.42f, 0.10f);
  b.cylinder(Vec3(0), 1.4f, 1.25f * H + 2.0f, 7, bark);
  b.cone(Vec3(0, 0.75f * H, 0), 6.5f, 0.6f * H + 6.0f, 8, crown);
  b.cone(Vec3(0, 1.1f * H, 0), 4.5f, 0.4f * H + 4.0f, 8, crown2);
  // One box from the ground up takes in the trunk and the core of both crowns, but not their wide
  // lower rims. At H = 12 it is 23 high, and the larger crown spans 9 to 22.2, across the flight
  // height.
  m.solids.push_back({Vec3(0, (1.25f * H + 8.0f) * 0.5f, 0), Vec3(6.0f, 1.25f * H + 8.0f, 6.0f)});
  return finish(b, m);
}

// ---- alien flats ---------------------------------------------------------------------------

namespace {
// A six-sided crystal: a short frustum and a long point.
void crystalShape(MeshBuilder& b, Vec3 base, float r, float h, ColorRGBA c, Quat lean) {
  size_t mk = b.mark();
  b.frustum(Vec3(0), r * 0.7f, r, h * 0.25f, 6, shade(c, 0.85f));
  b.cone(Vec3(0, h * 0.25f, 0), r, h * 0.75f, 6, c);
  // The lean is applied first, around the crystal's own foot, and the move to `base` second. In
  // the other order the foot would swing away from its spot.
  b.transformSince(mk, glm::translate(Mat4(1), base) * glm::mat4_cast(lean));
}
}  // namespace

Model crystal(float H, int variant) {
  MeshBuilder b("Crystal");
  Model m;
  const ColorRGBA teal(0.16f, 0.80f, 0.74f), pale(0.50f, 0.96f, 0.90f);
  const float h = 1.4f * H + 9.0f + 2.0f * variant;
  crystalShape(b, Vec3(0), 3.0f, h, teal, Quat(1, 0, 0, 0));
  crystalShape(b, Vec3(2.6f, 0, 1.0f), 1.6f, h * 0.5f, pale, math::angleAxis(-18.0f, math::kForward));
  crystalShape(b, Vec3(-2.2f, 0, -0.8f), 1.3f, h * 0.4f, shade(teal, 1.1f), math::angleAxis(20.0f, Vec3(1, 0, 1)));
  // Covers the upright main crystal only, up to 19.4 of its 25.8 at H = 12 and variant 0. The two
  // leaning side crystals can reach outside it.
  m.solids.push_back({Vec3(0, (1.2f * H + 5.0f) * 0.5f, 0), Vec3(5.0f, 1.2f * H + 5.0f, 5.0f)});
  return finish(b, m);
}

Model smallCrystals(float H, int variant) {
  MeshBuilder b("SmallCrystals");
  const ColorRGBA tints[3] = {{0.20f, 0.85f, 0.78f}, {0.35f, 0.70f, 0.95f}, {0.62f, 0.95f, 0.85f}};
  const Vec3 spots[3] = {{0, 0, 0}, {2.4f, 0, 1.3f}, {-2.0f, 0, 1.9f}};
  // The crystals get shorter and fan out: heights of 0.32, 0.26 and 0.20 H, leaning by -12, 0 and
  // 12 degrees.
  for (int i = 0; i < 3; ++i)
    crystalShape(b, spots[i], 0.06f * H, (0.32f - 0.06f * i) * H, tints[(i + variant) % 3],
                 math::angleAxis(12.0f * (i - 1), math::kForward));
  return finish(b);
}

// ---- coast ---------------------------------------------------------------------------------

namespace {
// Shared by the tower and its lamp, which are separate meshes and meet only if both use this
// height. At H = 12 it is 23.6.
float lighthouseHeight(float H) { return 1.3f * H + 8.0f; }
}  // namespace

Model lighthouse(float H) {
  MeshBuilder b("Lighthouse");
  Model m;
  const float h = lighthouseHeight(H);
  const ColorRGBA white(0.96f, 0.95f, 0.92f), red(0.82f, 0.15f, 0.12f), stone(0.50f, 0.48f, 0.45f);
  b.cylinder(Vec3(0), 4.2f, 1.2f, 10, stone);
  const int bands = 5;
  for (int i = 0; i < bands; ++i) {
    // The product with a float comes before the division by `bands`; i / bands alone would be an
    // integer division and give 0. Each band ends at the height and radius where the next begins,
    // tapering from 3 to 2.
    float y0 = 1.2f + (h - 1.2f) * i / bands, y1 = 1.2f + (h - 1.2f) * (i + 1) / bands;
    float r0 = 3.0f - 1.0f * i / bands, r1 = 3.0f - 1.0f * (i + 1) / bands;
    b.frustum(Vec3(0, y0, 0), r0, r1, y1 - y0, 10, i % 2 ? red : white);
  }
  b.cylinder(Vec3(0, h, 0), 2.7f, 0.4f, 10, stone);               // gallery
  // The 2 units left open between gallery and roof are filled by lighthouseLamp.
  b.cone(Vec3(0, h + 2.4f, 0), 2.2f, 2.0f, 10, red);              // roof over the lamp
  m.solids.push_back({Vec3(0, (h + 4.4f) * 0.5f, 0), Vec3(5.0f, h + 4.4f, 5.0f)});
  return finish(b, m);
}

// A mesh of its own, so that the lamp can have another material than the tower. It is modelled in
// the tower's coordinates and belongs at the same origin.
MeshPtr lighthouseLamp(float H) {
  MeshBuilder b("LighthouseLamp");
  b.cylinder(Vec3(0, lighthouseHeight(H) + 0.4f, 0), 1.7f, 2.0f, 10, ColorRGBA(1.0f, 0.92f, 0.55f));
  return b.build();
}

Model coastRocks(float H) {
  MeshBuilder b("CoastRocks");
  const ColorRGBA c(0.56f, 0.55f, 0.52f);
  b.ball(Vec3(0, 0.02f * H, 0), 0.12f * H, 0, c);
  b.ball(Vec3(2.6f, 0, 1.4f), 0.08f * H, 0, shade(c, 0.85f));
  // Tinted 40% of the way to a sandy tone, while the second stone is only a darker grey.
  b.ball(Vec3(-2.0f, 0, -1.6f), 0.07f * H, 0, mix(c, ColorRGBA(0.85f, 0.78f, 0.60f), 0.4f));
  return finish(b);
}

}  // namespace contrail::worldmodels

#include "content/world/ChunkTemplates.h"

#include <cmath>
#include <functional>
#include <vector>

#include "content/models/Hazards.h"
#include "content/world/Layers.h"
#include "content/world/WorldModels.h"
#include "hazards/ORV_AntiAirBase.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "tools/CreateVertexColorsAsNormals.h"
#include "world/ORV_FallingBuilding.h"
#include "world/ORV_WindMillFan.h"

namespace contrail::world {

using Theme = MQ_MapDecentralized::Theme;
using namespace worldmodels;

const char* themeTitle(Theme theme) {
  static const char* const names[kThemeCount] = {"Farmland", "DesertCanyon", "City",       "Snowfield",
                                                 "Volcanic", "AutumnForest", "AlienFlats", "Coast"};
  int i = static_cast<int>(theme);
  return i >= 0 && i < kThemeCount ? names[i] : "Chunk";
}

// ---- the models of one world ---------------------------------------------------------------

namespace {

ColorRGBA pick(std::initializer_list<ColorRGBA> colours, int i) {
  return colours.begin()[static_cast<size_t>(i) % colours.size()];
}

// One ground per theme: strip width and colour by strip.
MeshPtr themeGround(Theme theme) {
  switch (theme) {
    case MQ_MapDecentralized::Map1:  // fields in stripes
      return ground(kChunkLength, 24.0f, [](float, int i) {
        return pick({{0.36f, 0.62f, 0.25f}, {0.46f, 0.70f, 0.30f}, {0.56f, 0.66f, 0.26f}, {0.40f, 0.58f, 0.22f},
                     {0.62f, 0.52f, 0.30f}},
                    i * 7 % 5);
      });
    case MQ_MapDecentralized::Map2:  // sand with orange bands
      return ground(kChunkLength, 35.0f, [](float, int i) {
        return pick({{0.88f, 0.74f, 0.52f}, {0.84f, 0.64f, 0.42f}, {0.90f, 0.78f, 0.58f}}, i);
      });
    case MQ_MapDecentralized::Map3:  // asphalt with a pavement every 60 units
      return ground(kChunkLength, 10.0f, [](float, int i) {
        return i % 6 == 0 ? ColorRGBA(0.58f, 0.58f, 0.57f) : ColorRGBA(0.31f, 0.32f, 0.34f);
      });
    case MQ_MapDecentralized::Map4:  // snow with faint blue drifts
      return ground(kChunkLength, 30.0f, [](float, int i) {
        return pick({{0.95f, 0.96f, 0.99f}, {0.86f, 0.90f, 0.96f}, {0.92f, 0.94f, 0.98f}}, i);
      });
    case MQ_MapDecentralized::Map5:  // black rock
      return ground(kChunkLength, 30.0f, [](float, int i) {
        return pick({{0.12f, 0.11f, 0.11f}, {0.17f, 0.15f, 0.14f}, {0.14f, 0.12f, 0.12f}}, i);
      });
    case MQ_MapDecentralized::Map6:  // brown earth with patches of fallen leaves
      return ground(kChunkLength, 16.0f, [](float, int i) {
        return pick({{0.40f, 0.28f, 0.16f}, {0.48f, 0.32f, 0.16f}, {0.66f, 0.38f, 0.12f}, {0.44f, 0.30f, 0.17f},
                     {0.58f, 0.24f, 0.12f}},
                    i * 3 % 5);
      });
    case MQ_MapDecentralized::Map7:  // violet flats
      return ground(kChunkLength, 26.0f, [](float, int i) {
        return pick({{0.42f, 0.25f, 0.60f}, {0.52f, 0.34f, 0.70f}, {0.46f, 0.28f, 0.64f}}, i);
      });
    case MQ_MapDecentralized::Map8:  // pale sand beside blue water flats
    default:
      return ground(kChunkLength, 10.0f, [](float x, int) {
        if (x > 75.0f) return ColorRGBA(0.18f, 0.45f, 0.70f);
        if (x > 45.0f) return ColorRGBA(0.36f, 0.74f, 0.78f);
        return ColorRGBA(0.93f, 0.87f, 0.69f);
      });
  }
}

}  // namespace

struct WorldAssets::Models {
  MeshPtr grounds[kThemeCount];
  // farmland
  Model windmillTower, windmillFan, roundTrees[2];
  TexturePtr windmillSailRamp;
  // desert canyon
  Model mesas[2], rockArch, desertRocks;
  // city
  Model towers[2], fallingBlock, lowBlocks[3];
  MeshPtr roadMarks;
  // snowfield
  Model iceSpire, pines[2];
  // volcanic
  Model basalt[2], lavaRocks;
  MeshPtr lavaCracks;
  // autumn forest
  Model coneTrees[3], oldTree;
  // alien flats
  Model crystals[2], smallCrystals[2];
  // coast
  Model lighthouse, coastRocks;
  MeshPtr lighthouseLamp;
};

WorldAssets::WorldAssets(float H) : flightHeight_(H), models_(std::make_unique<Models>()) {
  lit_ = std::make_shared<Material>();
  lit_->name = "World";
  glow_ = std::make_shared<Material>();
  glow_->name = "WorldGlow";
  glow_->unlit = true;

  Models& m = *models_;
  for (int t = 0; t < kThemeCount; ++t) m.grounds[t] = themeGround(static_cast<Theme>(t));
  m.windmillTower = windmillTower(H);
  m.windmillFan = windmillFan(H);
  m.windmillSailRamp = windmillSailRamp();
  for (int v = 0; v < 2; ++v) m.roundTrees[v] = roundTrees(H, v);
  for (int v = 0; v < 2; ++v) m.mesas[v] = mesa(H, v);
  m.rockArch = rockArch(H);
  m.desertRocks = desertRocks(H);
  for (int v = 0; v < 2; ++v) m.towers[v] = tower(H, v);
  m.fallingBlock = fallingBlock(H);
  for (int v = 0; v < 3; ++v) m.lowBlocks[v] = lowBlocks(H, v);
  m.roadMarks = roadMarks(kChunkLength);
  m.iceSpire = iceSpire(H);
  for (int v = 0; v < 2; ++v) m.pines[v] = pines(H, v);
  for (int v = 0; v < 2; ++v) m.basalt[v] = basaltColumns(H, v);
  m.lavaRocks = lavaRocks(H);
  m.lavaCracks = lavaCracks(kChunkLength);
  for (int v = 0; v < 3; ++v) m.coneTrees[v] = coneTrees(H, v);
  m.oldTree = oldTree(H);
  for (int v = 0; v < 2; ++v) m.crystals[v] = crystal(H, v);
  for (int v = 0; v < 2; ++v) m.smallCrystals[v] = smallCrystals(H, v);
  m.lighthouse = lighthouse(H);
  m.coastRocks = coastRocks(H);
  m.lighthouseLamp = lighthouseLamp(H);
}

WorldAssets::~WorldAssets() = default;

// ---- building chunks -----------------------------------------------------------------------

namespace {

void addRenderer(SceneObject& o, const MeshPtr& mesh, const MaterialPtr& material) {
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = mesh;
  r.setSharedMaterial(material);
}

// The solids of a model: the first on the object itself, the others on children.
void addSolids(SceneObject& o, const Model& m) {
  for (size_t i = 0; i < m.solids.size(); ++i) {
    SceneObject& holder = i == 0 ? o : SceneObject::createChild(o, "Solid" + std::to_string(i));
    holder.layer = layers::kWorldObstacle;
    auto& box = holder.addComponent<BoxCollider>();
    box.setSize(m.solids[i].size);
    if (i == 0)
      box.center = m.solids[i].center;
    else
      holder.transform().setLocalPosition(m.solids[i].center);
  }
}

class ChunkBuilder {
 public:
  // Everything of a chunk hangs under "Body", half a length behind the chunk's origin: the
  // origin is the chunk's far end. A chunk is recycled once the generator's subject is past its
  // origin and more than a length from it; the subject is a marker trailing the plane on the
  // chain's axis (buildWorld), so that happens well behind anything the camera sees.
  ChunkBuilder(SceneObject& root, MQ_MapDecentralized& chunk, const WorldAssets& assets)
      : root_(SceneObject::createChild(root, "Body")), chunk_(chunk), assets_(assets), m_(assets.models()) {
    root_.transform().setLocalPosition(Vec3(0, 0, -kChunkLength / 2));
  }

  const WorldAssets::Models& models() const { return m_; }
  float H() const { return assets_.flightHeight(); }

  void ground(Theme theme) {
    SceneObject& g = SceneObject::createChild(root_, "Ground");
    addRenderer(g, m_.grounds[theme], assets_.litMaterial());
    ground_ = &g;
  }
  void groundDetail(const std::string& name, const MeshPtr& mesh, bool glow) {
    SceneObject& d = SceneObject::createChild(*ground_, name);
    addRenderer(d, mesh, glow ? assets_.glowMaterial() : assets_.litMaterial());
  }

  SceneObject& cube(const std::string& name) {
    SceneObject& o = SceneObject::createChild(root_, name);
    chunk_.cubes.emplace_back(&o.transform());
    return o;
  }
  SceneObject& model(const std::string& name, const Model& m) {
    SceneObject& o = cube(name);
    addRenderer(o, m.mesh, assets_.litMaterial());
    addSolids(o, m);
    return o;
  }

  void windmill() {
    SceneObject& w = model("Windmill", m_.windmillTower);
    SceneObject& fan = SceneObject::createChild(w, "Fan");
    fan.transform().setLocalPosition(Vec3(0, windmillHubHeight(H()), -2.6f));
    addRenderer(fan, m_.windmillFan.mesh, assets_.litMaterial());
    addSolids(fan, m_.windmillFan);
    fan.addComponent<ORV_WindMillFan>();
    // Faces that look along the axis (the sails' cloth) pale, edges seen side-on dark wood: the
    // rotor reads clearly against the sky though it faces away from the sun.
    auto& colours = fan.addComponent<CreateVertexColorsAsNormals>();
    colours.direction = math::kForward;
    colours.gradientTextureHorizontal = m_.windmillSailRamp;
    colours.minimum = 0.05f;
    colours.maximum = 0.95f;
    colours.ColorMultiplier = 1.7f;
  }
  void fallingBuilding() {
    // The behaviour stands its object upright at activation, so it sits on a child: the cube
    // keeps the turn LocateCubes gives it.
    SceneObject& site = cube("FallingBuilding");
    SceneObject& block = SceneObject::createChild(site, "Block");
    addRenderer(block, m_.fallingBlock.mesh, assets_.litMaterial());
    addSolids(block, m_.fallingBlock);
    site.layer = layers::kWorldObstacle;
    block.addComponent<ORV_FallingBuilding>();
  }
  // A low anti-air base with no volume (it stands well below the flight height); it launches
  // from its four tube mouths while its chunk is active.
  void antiAirBase() {
    const float size = H() / 12.0f;  // about a third of the flight height
    SceneObject& site = cube("AntiAirBase");
    addRenderer(site, models::buildAntiAirBase(size), assets_.litMaterial());
    SceneObject& glow = SceneObject::createChild(site, "Glow");
    addRenderer(glow, models::buildAntiAirBaseGlow(size), assets_.glowMaterial());
    auto& base = site.addComponent<ORV_AntiAirBase>();
    for (int i = 0; i < 4; ++i) {
      SceneObject& point = SceneObject::createChild(site, "MissilePoint" + std::to_string(i + 1));
      point.transform().setLocalPosition(models::antiAirLaunchPoint(i, size));
      base.missilePts.emplace_back(&point);
    }
  }
  void lighthouse() {
    SceneObject& l = model("Lighthouse", m_.lighthouse);
    SceneObject& lamp = SceneObject::createChild(l, "Lamp");
    addRenderer(lamp, m_.lighthouseLamp, assets_.glowMaterial());
  }

  void ranges(Vec2 x, Vec2 z, Vec2 yaw, Vec2 tilt, Vec2 scaleXZ, Vec2 scaleY) {
    chunk_.postionRange = {x, Vec2(0), z};
    chunk_.eulersRange = {tilt, yaw, tilt};
    chunk_.doScale = true;
    chunk_.idealScale = Vec3(1);
    chunk_.scaleRange = {scaleXZ, scaleY, scaleXZ};
  }

 private:
  SceneObject& root_;
  MQ_MapDecentralized& chunk_;
  const WorldAssets& assets_;
  const WorldAssets::Models& m_;
  SceneObject* ground_ = nullptr;
};

// Each theme: its ground, its obstacles (only when `obstacles`) and its decoration, and the
// ranges LocateCubes scatters them in. Positions run ±220 across (the corridor is ±160) and
// within the chunk's length.
void fill(Theme theme, ChunkBuilder& b, bool obstacles) {
  const auto& m = b.models();
  const Vec2 across(-220, 220), along(-7, 7), flat(0, 0), anyYaw(0, 360);
  b.ground(theme);
  switch (theme) {
    case MQ_MapDecentralized::Map1:
      if (obstacles)
        for (int i = 0; i < 2; ++i) b.windmill();
      for (int i = 0; i < 9; ++i) b.model("RoundTrees", m.roundTrees[i % 2]);
      b.ranges(across, along, Vec2(-20, 20), flat, Vec2(0.85f, 1.2f), Vec2(0.85f, 1.2f));
      break;
    case MQ_MapDecentralized::Map2:
      if (obstacles) {
        for (int i = 0; i < 2; ++i) b.model("Mesa", m.mesas[i]);
        b.model("RockArch", m.rockArch);
      }
      for (int i = 0; i < 6; ++i) b.model("Rocks", m.desertRocks);
      // Mesas up to 15 across: a wider one passing beside the flight line fills half the view.
      b.ranges(Vec2(-230, 230), along, Vec2(-15, 15), flat, Vec2(0.6f, 0.8f), Vec2(0.75f, 0.95f));
      break;
    case MQ_MapDecentralized::Map3:
      b.groundDetail("RoadMarks", m.roadMarks, false);
      if (obstacles) {
        for (int i = 0; i < 3; ++i) b.model("Tower", m.towers[i % 2]);
        for (int i = 0; i < 2; ++i) b.fallingBuilding();
      }
      for (int i = 0; i < 9; ++i) b.model("LowBlocks", m.lowBlocks[i % 3]);
      // Towers up to 14 across, as the mesas.
      b.ranges(Vec2(-200, 200), along, Vec2(-4, 4), flat, Vec2(0.7f, 0.95f), Vec2(0.75f, 1.0f));
      break;
    case MQ_MapDecentralized::Map4:
      if (obstacles)
        for (int i = 0; i < 3; ++i) b.model("IceSpire", m.iceSpire);
      for (int i = 0; i < 11; ++i) b.model("Pines", m.pines[i % 2]);
      b.ranges(Vec2(-230, 230), along, anyYaw, flat, Vec2(0.8f, 1.2f), Vec2(0.8f, 1.2f));
      break;
    case MQ_MapDecentralized::Map5:
      b.groundDetail("LavaCracks", m.lavaCracks, true);
      if (obstacles)
        for (int i = 0; i < 3; ++i) b.model("BasaltColumns", m.basalt[i % 2]);
      for (int i = 0; i < 6; ++i) b.model("LavaRocks", m.lavaRocks);
      b.ranges(Vec2(-210, 210), along, anyYaw, flat, Vec2(0.85f, 1.2f), Vec2(0.85f, 1.2f));
      break;
    case MQ_MapDecentralized::Map6:
      if (obstacles)
        for (int i = 0; i < 2; ++i) b.model("OldTree", m.oldTree);
      for (int i = 0; i < 15; ++i) b.model("ConeTrees", m.coneTrees[i % 3]);
      b.ranges(Vec2(-200, 200), along, anyYaw, flat, Vec2(0.8f, 1.25f), Vec2(0.8f, 1.25f));
      break;
    case MQ_MapDecentralized::Map7:
      if (obstacles) {
        for (int i = 0; i < 3; ++i) b.model("Crystal", m.crystals[i % 2]);
        b.antiAirBase();
      }
      for (int i = 0; i < 8; ++i) b.model("SmallCrystals", m.smallCrystals[i % 2]);
      b.ranges(Vec2(-220, 220), along, anyYaw, Vec2(-8, 8), Vec2(0.85f, 1.2f), Vec2(0.85f, 1.2f));
      break;
    case MQ_MapDecentralized::Map8:
    default:
      if (obstacles) b.lighthouse();
      for (int i = 0; i < 5; ++i) b.model("Rocks", m.coastRocks);
      b.ranges(Vec2(-220, 220), along, anyYaw, flat, Vec2(0.9f, 1.15f), Vec2(0.9f, 1.15f));
      break;
  }
}

}  // namespace

MQ_MapDecentralized& buildChunkTemplate(Theme theme, const WorldAssets& assets) {
  SceneObject& root = SceneObject::createTemplate(themeTitle(theme));
  auto& chunk = root.addComponent<MQ_MapDecentralized>();
  chunk.currentMapTheme = theme;
  ChunkBuilder b(root, chunk, assets);
  fill(theme, b, true);
  return chunk;
}

MQ_MapDecentralized& buildStartChunk(Theme theme, const WorldAssets& assets, Vec3 position, const std::string& name) {
  Engine::ActivationBatch batch;  // every field is set before the chunk's activation runs
  SceneObject& root = SceneObject::create(name);
  root.transform().setPosition(position);
  auto& chunk = root.addComponent<MQ_MapDecentralized>();
  chunk.currentMapTheme = theme;
  chunk.isPersistant = true;
  ChunkBuilder b(root, chunk, assets);
  fill(theme, b, false);
  chunk.LocateCubes();
  return chunk;
}

}  // namespace contrail::world

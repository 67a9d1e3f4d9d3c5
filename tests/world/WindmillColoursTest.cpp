// The windmill rotors of the farmland take their colours from their ramp, by normal, at start.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "WorldFixture.h"
#include "content/world/World.h"
#include "platform/render/MeshRenderer.h"
#include "tools/CreateVertexColorsAsNormals.h"

namespace contrail::testing {
namespace {

TEST_F(WorldTest, WindmillRotorsArePaleAlongTheirAxisAndDarkSideOn) {
  Camera& camera = makeCamera(1000);
  Transform& subject = makeSubject(Vec3(0, 12, 0));
  world::WorldOptions options;
  options.fixedTheme = true;
  options.theme = MQ_MapDecentralized::Map1;
  world::buildWorld(subject, &camera, options);
  engine.runFrames(1);

  std::set<const Mesh*> meshes;
  int fans = 0;
  engine.forEachObject([&](SceneObject& o) {
    if (o.name != "Fan" || !o.activeInHierarchy()) return;
    ++fans;
    EXPECT_NE(o.getComponent<CreateVertexColorsAsNormals>(), nullptr);
    meshes.insert(o.getComponent<MeshRenderer>()->mesh.get());
  });
  ASSERT_GT(fans, 2);
  ASSERT_EQ(meshes.size(), 1u);  // one shared rotor mesh, coloured once for all
  const Mesh& mesh = **meshes.begin();
  ASSERT_EQ(mesh.colors.size(), mesh.normals.size());
  for (size_t i = 0; i < mesh.normals.size(); ++i) {
    float along = std::fabs(mesh.normals[i].z);
    float red = mesh.colors[i].r;
    if (along > 0.99f) {
      EXPECT_GT(red, 1.0f) << i;  // pale cloth, lifted past white for the shade it stands in
    } else if (along < 0.01f) {
      EXPECT_LT(red, 0.8f) << i;  // dark edges
    }
  }
}

}  // namespace
}  // namespace contrail::testing

/*
 * Builds the dormant templates from which a run's pools draw bullets, explosions, sounds and
 * refill pickups, and moves the blast, the pickup and the floor. Each template builder makes an
 * object, adds its look, volume or clip, and returns the pooled behaviour it adds last, which
 * stands for the whole template. The blast is driven by its age: activation draws fresh directions
 * and restarts the clock, and each frame until it is over sets the parts' pose from the age alone.
 * A used blast can therefore start again without its parts being put back first.
 */
#include "content/scenes/GameProps.h"

#include <algorithm>
#include <string>

#include "content/models/Primitives.h"
#include "content/sounds/Sounds.h"
#include "content/world/Layers.h"
#include "flight/ORV_Bullet.h"
#include "flight/ORV_WeaponRefill.h"
#include "framework/KesPoolConstants.h"
#include "hazards/ORV_Explosion.h"
#include "hazards/ORV_Sound.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/MeshRenderer.h"

namespace contrail {

// Undoes the last use, which left the parts at scale zero and settled_ true. settled_ must be
// cleared before the call to onFrame, or that call returns at once and the old pose stays.
void ExplosionBurst::onActivated() {
  startedAt_ = Time::time();
  directions_.resize(shards.size());
  for (Vec3& d : directions_) {
    d = Random::onUnitSphere();
    d.y = std::abs(d.y) * 0.8f + 0.1f;  // mostly up and out, not into the ground
  }
  settled_ = false;
  onFrame();
}

void ExplosionBurst::onFrame() {
  if (settled_) return;
  // duration must be above zero, since the age is divided by it and is itself 0 at activation.
  float u = std::clamp((Time::time() - startedAt_) / duration, 0.0f, 1.0f);
  // At half time this is 1 - 0.5 * 0.5 = 0.75, so with a reach of 9 a shard is already 6.75 units
  // out.
  float out = 1.0f - (1.0f - u) * (1.0f - u);  // fast at first, then slowing
  for (size_t i = 0; i < shards.size() && i < directions_.size(); ++i) {
    Transform* s = shards[i].get();
    if (!s) continue;
    s->setLocalPosition(directions_[i] * (reach * out));
    s->setLocalScale(Vec3(std::max(0.0f, 1.0f - u)));
    s->setLocalEulerAngles(Vec3(400.0f * u * (1 + i % 3), 250.0f * u * static_cast<float>(i), 0));
  }
  if (Transform* f = flash.get()) {
    float v = std::clamp(u * 3.0f, 0.0f, 1.0f);
    // The scale starts at 1, peaks at 4/3 when v is 1/3, and is 0 at v = 1, a third of the way
    // through the burst.
    f->setLocalScale(Vec3((1.0f + 3.0f * v) * (1.0f - v)));
  }
  // Set after the poses, so the frame that reaches u = 1 still writes scale zero before the work
  // stops.
  settled_ = u >= 1.0f;
}

void FollowAlongTheGround::onLateFrame() {
  if (Transform* t = target.get()) {
    Vec3 p = t->position();
    transform().setPosition({p.x, transform().position().y, p.z});
  }
}

void PickupSpin::onFrame() { transform().rotate(Vec3(0, degreesPerSecond * Time::deltaTime(), 0), Space::World); }

namespace props {

MaterialPtr templateMaterial(const std::string& name, bool unlit) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->unlit = unlit;
  return m;
}

void addRenderer(SceneObject& o, MeshPtr mesh, MaterialPtr material) {
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.setSharedMaterial(std::move(material));
}

namespace {

KesPoolDecentralized& soundTemplate(std::string_view id, SoundClipPtr clip, float volume) {
  SceneObject& o = SceneObject::createTemplate(std::string(id));
  auto& source = o.addComponent<AudioSource>();
  source.clip = std::move(clip);
  source.volume = volume;
  return o.addComponent<ORV_Sound>();
}

}  // namespace

KesPoolDecentralized& makeBulletTemplate() {
  SceneObject& o = SceneObject::createTemplate(std::string(KesPoolConstants::Bullet_1));
  o.layer = layers::kPlayerBullet;
  models::MeshBuilder mesh("Bullet");
  mesh.box(Vec3(0), Vec3(0.22f, 0.22f, 3.2f), ColorRGBA(1.0f, 0.92f, 0.35f));
  addRenderer(o, mesh.build(), templateMaterial("Bullet", true));
  auto& body = o.addComponent<PhysicsBody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& volume = o.addComponent<BoxCollider>();
  volume.isTrigger = true;
  // Wider than the 0.22 that is drawn, so a shot passing just beside a target still touches it.
  volume.setSize(Vec3(0.6f, 0.6f, 3.2f));
  return o.addComponent<ORV_Bullet>();
}

KesPoolDecentralized& makeExplosionTemplate() {
  SceneObject& o = SceneObject::createTemplate(std::string(KesPoolConstants::Big_Bang));
  auto& burst = o.addComponent<ExplosionBurst>();
  auto material = templateMaterial("Explosion", true);
  models::MeshBuilder orange("Shard"), yellow("Shard"), ball("Flash");
  orange.box(Vec3(0), Vec3(1.1f, 0.8f, 0.5f), ColorRGBA(0.98f, 0.45f, 0.10f));
  yellow.box(Vec3(0), Vec3(0.8f, 0.6f, 0.4f), ColorRGBA(1.0f, 0.85f, 0.25f));
  ball.ball(Vec3(0), 1.6f, 1, ColorRGBA(1.0f, 0.70f, 0.25f));
  MeshPtr shardMeshes[2] = {orange.build(), yellow.build()};
  // The colours sit in the two meshes, so seven orange and seven yellow shards can share one
  // material.
  for (int i = 0; i < 14; ++i) {
    SceneObject& s = SceneObject::createChild(o, "Shard");
    addRenderer(s, shardMeshes[i % 2], material);
    burst.shards.emplace_back(&s.transform());
  }
  SceneObject& flash = SceneObject::createChild(o, "Flash");
  addRenderer(flash, ball.build(), material);
  burst.flash = &flash.transform();
  return o.addComponent<ORV_Explosion>();
}

KesPoolDecentralized& makeExplosionSoundTemplate() {
  return soundTemplate(KesPoolConstants::ExplosionSound, sounds::makeExplosion(), 0.8f);
}

KesPoolDecentralized& makeDamageSoundTemplate() {
  return soundTemplate(KesPoolConstants::DamageSound, sounds::makeDamageHit(), 0.9f);
}

KesPoolDecentralized& makeRefillTemplate() {
  SceneObject& o = SceneObject::createTemplate(std::string(KesPoolConstants::WeaponRefill));
  o.tag = "WeaponRefill";
  o.layer = layers::kPickup;
  auto& volume = o.addComponent<BoxCollider>();
  volume.isTrigger = true;
  volume.setSize(Vec3(6.0f));  // generous: a pickup is a reward, not a test of aim
  // The tilt belongs to this child, so the root can spin about the world's up axis and swing the
  // tilted box round with it.
  SceneObject& box = SceneObject::createChild(o, "Box");
  models::MeshBuilder mesh("Refill");
  mesh.box(Vec3(0), Vec3(2.4f), ColorRGBA(0.35f, 0.95f, 1.0f), ColorRGBA(0.75f, 1.0f, 1.0f));
  mesh.box(Vec3(0), Vec3(2.8f, 0.5f, 2.8f), ColorRGBA(0.15f, 0.70f, 0.85f));
  addRenderer(box, mesh.build(), templateMaterial("Refill", true));
  box.transform().setLocalEulerAngles(Vec3(20, 0, 20));
  o.addComponent<PickupSpin>();
  return o.addComponent<ORV_WeaponRefill>();
}

}  // namespace props
}  // namespace contrail

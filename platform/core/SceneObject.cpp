#include "platform/core/SceneObject.h"

#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneBehaviour.h"

namespace contrail {

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}

SceneObject::~SceneObject() {
  // Components go in reverse order of attachment, each while its object still exists.
  while (!components_.empty()) components_.pop_back();
}

SceneObject& SceneObject::make(std::string name, bool dormant) {
  auto* o = new SceneObject(std::move(name));
  o->dormant_ = dormant;
  o->activeInHierarchy_ = !dormant;
  Engine::current().registerObject(*o);
  return *o;
}

SceneObject& SceneObject::create(std::string name) { return make(std::move(name), false); }
SceneObject& SceneObject::createTemplate(std::string name) { return make(std::move(name), true); }

SceneObject& SceneObject::createChild(SceneObject& parent, std::string name) {
  SceneObject& o = make(std::move(name), false);
  o.transform_.setParent(&parent.transform_, false);
  return o;
}

bool SceneObject::isTemplate() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (t->sceneObject().dormant_) return true;
  }
  return false;
}

void SceneObject::attach(std::unique_ptr<Component> c, Component::CloneFn clone, unsigned hooks) {
  Component& ref = *c;
  ref.owner_ = this;
  ref.clone_ = clone;
  components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<SceneBehaviour*>(&ref)) {
    b->hooks_ = hooks;
    Engine::current().registerBehaviour(*b);
  }
  ref.refreshActive();
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  propagateActive(p ? p->sceneObject().activeInHierarchy_ : true);
}

void SceneObject::hierarchyChanged() {
  Transform* p = transform_.parent();
  propagateActive(p ? p->sceneObject().activeInHierarchy_ : true);
}

void SceneObject::propagateActive(bool parentActive) {
  bool now = activeSelf_ && parentActive && !dormant_;
  if (now == activeInHierarchy_) return;  // nothing below can change either
  activeInHierarchy_ = now;
  const Handle self = handle();
  // Index loops: a hook may add components while this runs. A hook that destroys this object
  // at once ends the walk.
  for (size_t i = 0; i < components_.size(); ++i) {
    components_[i]->refreshActive();
    if (!Object::resolve(self)) return;
  }
  if (!now) {
    for (size_t i = 0; i < components_.size(); ++i)
      if (auto* b = dynamic_cast<SceneBehaviour*>(components_[i].get())) b->stopAllRoutines();
  }
  // The children as they stand now: a hook below may destroy or re-parent one of them, which
  // must not make the walk skip its sibling. Each is visited only while it is still ours.
  std::vector<Handle>& work = propagationWork();
  const size_t base = work.size();
  for (Transform* c : transform_.children_) work.push_back(c->sceneObject().handle());
  const size_t end = work.size();
  for (size_t i = base; i < end; ++i) {
    auto* child = static_cast<SceneObject*>(Object::resolve(work[i]));
    if (!child || child->transform_.parent() != &transform_) continue;
    child->propagateActive(activeInHierarchy_);
    if (!Object::resolve(self)) break;
  }
  work.resize(base);
}

std::vector<Handle>& SceneObject::propagationWork() {
  static std::vector<Handle> work;  // shared by nested walks, each above where it found it
  return work;
}

// ---- copying -------------------------------------------------------------------------------

namespace {

// Notes every Ref copied into the new components, to point it at the copy afterwards.
struct RefFixups final : detail::RefCopyRecorder {
  std::vector<Handle*> slots;
  void record(Handle* slot) override { slots.push_back(slot); }
};

struct CopyContext {
  std::unordered_map<std::uint32_t, Handle> map;  // source slot index -> copy handle
  void note(const Object& from, const Object& to) { map[from.handle().index] = to.handle(); }
};

SceneObject& copyTree(const SceneObject& src, Transform* parent, CopyContext& ctx,
                      SceneObject& (*makeObject)(const SceneObject&)) {
  SceneObject& dst = makeObject(src);
  ctx.note(src, dst);
  ctx.note(src.transform(), dst.transform());
  if (parent) dst.transform().setParent(parent, false);
  dst.transform().setLocalPosition(src.transform().localPosition());
  dst.transform().setLocalRotation(src.transform().localRotation());
  dst.transform().setLocalScale(src.transform().localScale());
  for (Transform* c : src.transform().children()) copyTree(c->sceneObject(), &dst.transform(), ctx, makeObject);
  return dst;
}

}  // namespace

SceneObject& instantiate(const SceneObject& source, Transform* parent) {
  Engine::ActivationBatch batch;  // every field and Ref is in place before any hook runs
  CopyContext ctx;
  RefFixups fixups;

  // 1. The objects, inactive until their components are in place.
  auto makeObject = [](const SceneObject& src) -> SceneObject& {
    SceneObject& o = SceneObject::create(src.name);
    o.tag = src.tag;
    o.layer = src.layer;
    o.activeSelf_ = false;
    o.activeInHierarchy_ = false;
    return o;
  };
  SceneObject& root = copyTree(source, parent, ctx, makeObject);

  // 2. The components, object by object, in the same order; Refs they copy are noted.
  std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
  std::vector<const SceneObject*> stack{&source};
  std::vector<SceneObject*> dstStack{&root};
  while (!stack.empty()) {
    const SceneObject* s = stack.back();
    SceneObject* d = dstStack.back();
    stack.pop_back();
    dstStack.pop_back();
    pairs.emplace_back(s, d);
    for (int i = s->transform().childCount() - 1; i >= 0; --i) {
      stack.push_back(&s->transform().child(i)->sceneObject());
      dstStack.push_back(&d->transform().child(i)->sceneObject());
    }
  }
  for (auto [s, d] : pairs) {
    for (const auto& c : s->components()) {
      if (c->pendingDestroy_) continue;
      if (!c->clone_) continue;
      detail::RefCopyRecorder::active = &fixups;
      std::unique_ptr<Component> copy = c->clone_(*c);
      detail::RefCopyRecorder::active = nullptr;
      if (!copy) {
        Log::error("instantiate: a component of \"" + s->name + "\" cannot be copied; the copy goes without it.");
        continue;
      }
      ctx.note(*c, *copy);
      unsigned hooks = 0;
      if (auto* b = dynamic_cast<SceneBehaviour*>(c.get())) hooks = b->hooks();
      d->attach(std::move(copy), c->clone_, hooks);
    }
  }

  // 3. Refs into the source hierarchy now name the copy.
  for (Handle* h : fixups.slots) {
    auto it = ctx.map.find(h->index);
    if (it != ctx.map.end() && Object::resolve(*h)) *h = it->second;
  }

  // 4. A root copy stands where the source stands in the world.
  if (!parent) {
    root.transform().setPosition(source.transform().position());
    root.transform().setRotation(source.transform().rotation());
  }

  // 5. Active flags as the source has them, then the root gets its name.
  for (auto [s, d] : pairs) d->activeSelf_ = s->activeSelf_;
  root.name = source.name + "(Clone)";
  Transform* p = root.transform().parent();
  root.propagateActive(p ? p->sceneObject().activeInHierarchy() : true);
  return root;
}

SceneObject& instantiate(const SceneObject& source, Vec3 position, Quat rotation, Transform* parent) {
  Engine::ActivationBatch batch;
  SceneObject& o = instantiate(source, parent);
  o.transform().setPosition(position);
  o.transform().setRotation(rotation);
  return o;
}

}  // namespace contrail

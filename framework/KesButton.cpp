#include "framework/KesButton.h"

#include <cmath>

#include "framework/InputX.h"
#include "framework/KesVectorOperation.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextLabel.h"

namespace contrail {

KesButton::KesButton(const KesButton& o)
    : SceneBehaviour(o), onClicked(o.onClicked), activeColor(o.activeColor), mode(o.mode),
      callEvenInputXDisabled(o.callEvenInputXDisabled), txtMesh(o.txtMesh), materialOwner_(o.materialOwner_),
      normalColor(o.normalColor), timeLength(o.timeLength) {}

const SoundClipPtr& KesButton::btnClick() {
  // Holding the clip keeps it across scene loads and unloadUnusedAssets.
  if (!_btnClick) _btnClick = Resources::load<SoundClip>("BtnClick");
  return _btnClick;
}

Material* KesButton::material() { return materialOwner_ ? &materialOwner_->material() : nullptr; }

bool KesButton::tints() const {
  return (mode == Mode::BGColor && materialOwner_) || (mode == Mode::Text && txtMesh);
}

ColorRGBA KesButton::shownColor() {
  if (mode == Mode::BGColor && material()) return material()->color;
  if (mode == Mode::Text && txtMesh) return txtMesh->color;
  return {};
}

void KesButton::show(ColorRGBA c) {
  if (mode == Mode::BGColor && material()) material()->color = c;
  if (mode == Mode::Text && txtMesh) txtMesh->color = c;
}

void KesButton::onBegin() {
  if (mode == Mode::BGColor) {
    Transform* bg = transform().find("ButtonBG");
    MeshRenderer* r = bg ? bg->sceneObject().getComponent<MeshRenderer>() : nullptr;
    if (r) {
      materialOwner_ = r;
      normalColor = material()->color;  // its own copy, so no other button shares the tint
    } else {
      Log::warning("KesButton \"" + sceneObject().name +
                   "\": mode BGColor needs a direct child \"ButtonBG\" with a MeshRenderer; it shows no tint.");
    }
  } else if (mode == Mode::Text) {
    if (TextLabel* label = sceneObject().getComponentInChildren<TextLabel>()) {
      txtMesh = label;
      normalColor = label->color;
    } else {
      Log::warning("KesButton \"" + sceneObject().name + "\": mode Text needs a TextLabel on it or below it; it shows no tint.");
    }
  }
  invoke(&KesButton::DelayCollider, 1.0f);
}

void KesButton::DelayCollider() {
  if (sceneObject().getComponent<Collider>()) return;
  Transform* bg = transform().find("ButtonBG");
  MeshRenderer* r = bg ? bg->sceneObject().getComponent<MeshRenderer>() : nullptr;
  if (!r) {
    Log::warning("KesButton \"" + sceneObject().name +
                 "\" has no collider and no \"ButtonBG\" child with a MeshRenderer to size one from; it cannot be clicked.");
    return;
  }
  // The drawn size in the button's own space: divided by the whole scale above it, so that a
  // button in a scaled panel gets a box that covers its plate (with no scaled parent this is
  // the button's local scale).
  Vec3 size = KesVectorOperation::Divide(r->bounds().size(), transform().lossyScale());
  if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) {
    Log::warning("KesButton \"" + sceneObject().name + "\" has a zero scale; it gets no collider and cannot be clicked.");
    return;
  }
  sceneObject().addComponent<BoxCollider>().setSize(size);
}

void KesButton::onActivated() {
  // Before onBegin nothing is known yet; a colour change still running goes on.
  if (tints()) show(normalColor);
}

void KesButton::onPointerDown() {
  if (!InputX::isEnabled && !callEvenInputXDisabled) return;
  if (m_animatingRoutine) stopRoutine(m_animatingRoutine);
  m_animatingRoutine = startRoutine(Animate2Color(timeLength, activeColor));
}

void KesButton::onPointerUp() {
  if (m_animatingRoutine) stopRoutine(m_animatingRoutine);
  m_animatingRoutine = startRoutine(Animate2Color(timeLength, normalColor));
}

void KesButton::onClick() {
  if (!InputX::isEnabled && !callEvenInputXDisabled) return;
  Audio::playClipAtPoint(btnClick(), Vec3(0), 1.0f);  // the sound starts before the callback
  // A copy: the callback may replace onClicked (and so destroy its own closure) while it runs.
  if (onClicked) {
    OnClicked call = onClicked;
    call();
  }
}

Routine KesButton::Animate2Color(float time, ColorRGBA color) {
  const float scale = Engine::current().timeScale;
  if (scale > 0.5f) {
    const double start = Engine::current().timePrecise();
    const double duration = static_cast<double>(time) * scale;
    while (true) {
      double elapsed = Engine::current().timePrecise() - start;
      if (elapsed >= duration) break;
      // Each frame blends from the colour shown now, so the change eases out.
      float fraction = static_cast<float>(elapsed / timeLength);
      show(math::lerp(shownColor(), color, fraction));
      co_await WaitEndOfFrame{};
    }
  }
  show(color);
}

}  // namespace contrail

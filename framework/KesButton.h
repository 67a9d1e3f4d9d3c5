// KesButton: a 3D button. The pointer hooks come through a collider on the button's own object;
// a button placed without one gives itself a box, sized from its "ButtonBG" child as drawn, one
// second after it begins.
//
// While pressed it blends its background (mode BGColor: the material of the direct child
// "ButtonBG", as that renderer's own copy) or its text (mode Text: the first label on the
// button or below it) toward activeColor, and on release back to the colour it began with;
// each blend takes 0.2 s and eases out. A click plays the shared click sound "BtnClick" at the
// world origin, then calls onClicked. Presses and clicks are dropped while the input gate
// (InputX) is closed, unless callEvenInputXDisabled; releases never are.
#pragma once

#include <functional>

#include "platform/audio/SoundClip.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

struct Material;
class MeshRenderer;
class TextLabel;

class KesButton : public SceneBehaviour {
 public:
  using OnClicked = std::function<void()>;
  enum class Mode : int { BGColor = 0, Text = 1, Scale = 2, None = 3 };

  KesButton() = default;
  /// A copy starts with no colour change running.
  KesButton(const KesButton& o);

  /// The one callback of a click; screens assign it in code (each assignment replaces the last).
  OnClicked onClicked;
  /// The pressed colour.
  ColorRGBA activeColor;
  Mode mode = Mode::BGColor;
  /// When true the button works while the input gate is closed.
  bool callEvenInputXDisabled = false;

  void onBegin() override;
  void onActivated() override;
  void onPointerDown() override;
  void onPointerUp() override;
  void onClick() override;

  /// Gives the button a box collider sized from "ButtonBG", unless it has a collider already.
  /// Runs once, 1 s after onBegin.
  void DelayCollider();
  /// Blends the tinted colour toward `color` over `time` seconds of engine time.
  Routine Animate2Color(float time, ColorRGBA color);

  /// The click sound of every button, loaded once per process from the asset "BtnClick".
  static const SoundClipPtr& btnClick();

 private:
  Material* material();
  bool tints() const;
  ColorRGBA shownColor();
  void show(ColorRGBA c);

  Ref<TextLabel> txtMesh;
  Ref<MeshRenderer> materialOwner_;  // "ButtonBG"'s renderer; material() is its own copy
  ColorRGBA normalColor;
  RoutineHandle m_animatingRoutine;
  float timeLength = 0.2f;  // seconds

  static inline SoundClipPtr _btnClick;
};

}  // namespace contrail

// MQ_MapGeneratorController: keeps the chain of map chunks ahead of the subject long enough.
//
// One sits in the game scene. When it begins it reads the main camera's far clipping distance
// (FarView = far + 2), builds the chunk pools and starts GenerateMap: every 0.2 s of engine time,
// while the newest chunk (m_lastMap) is closer than FarView to the subject (or the subject has
// flown past it), it takes a chunk from the pools, puts it one chunk length further along the
// newest chunk's forward axis with the same rotation, and activates it. One step places up to
// maxChunksPerStep chunks, and it also makes up in advance the distance the subject covered
// during the last step, so that a subject of any speed up to maxChunksPerStep chunk lengths per
// 0.2 s finds the chain FarView long when the next step comes. Chunks that fall behind return
// to their pools by themselves (MQ_MapDecentralized).
//
// Themes: by default every new chunk draws its theme afresh from all pools. With
// changeThemeOverTime the routine ChangeTheme runs too and every new chunk takes its theme, so
// the chain comes in stretches of one theme that change every themeChangeTime seconds, in theme
// order from Map1.
#pragma once

#include "platform/core/SceneBehaviour.h"
#include "platform/math/Math.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail {

class MQ_MapGeneratorController : public SceneBehaviour {
 public:
  /// The cached generator, or the first active one in the loaded scenes; null if none.
  static MQ_MapGeneratorController* Instance();

  float FarView = 300;         // world units the chain must reach ahead; replaced at onBegin by far clip + 2
  float theLengthOfMap = 20;   // world units between the origins of neighbouring chunks
  Ref<Transform> subject;      // the object that flies over the map
  bool isfixedTheme = false;   // every new chunk comes from the pool of fixTheme
  MQ_MapDecentralized::Theme fixTheme = MQ_MapDecentralized::Map1;
  Vec2 themeChangeTime{30, 40};  // shortest and longest seconds between theme changes of ChangeTheme
  Ref<MQ_MapDecentralized> m_lastMap;  // the newest chunk; set in the scene to the first one
  /// Most chunks one step (every 0.2 s) may place: the chain keeps up with a subject of up to
  /// maxChunksPerStep × theLengthOfMap per 0.2 s. 1 keeps the growth at one chunk per step.
  int maxChunksPerStep = 1;
  /// When true, onBegin starts ChangeTheme and new chunks take its theme (stretches of one
  /// place) instead of drawing a theme each.
  bool changeThemeOverTime = false;

  static inline Vec3 movmentDirection{0, 0, 1};
  static inline float swipeGlobalOffset = 0;

  /// Always (0, 0, 0) and false: nothing lays out turn pieces yet.
  static Vec3 turnMapPosition() { return turnMapPosition_; }
  static bool turnMapCreated() { return turnMapCreated_; }

  /// Makes `fromMap` the newest chunk; the next step continues the chain from its position and
  /// forward axis.
  void ResumeMapCreationWithThis(MQ_MapDecentralized& fromMap);

  void onBegin() override;

  /// The theme drawn for the latest chunk; with changeThemeOverTime, the current stretch's.
  MQ_MapDecentralized::Theme drawnTheme() const { return currentTheme; }
  /// Chunks placed since the start or the last ResumeMapCreationWithThis.
  int placedCount() const { return m_counterMap; }

 private:
  Routine GenerateMap();
  // Advances currentTheme every themeChangeTime seconds; started by onBegin with
  // changeThemeOverTime.
  Routine ChangeTheme();
  int themeCount() const;

  static inline Ref<MQ_MapGeneratorController> m_instance;
  float m_FarViewSquared = 0;
  int m_counterMap = 0;
  bool m_pauseCreation = false;
  MQ_MapDecentralized::Theme currentTheme = MQ_MapDecentralized::Map1;
  bool m_noTurn = false;
  Vec3 m_subjectAtLastStep{0};  // where the subject stood at the previous step of GenerateMap
  bool m_subjectSeen = false;
  static inline Vec3 turnMapPosition_{0};
  static inline bool turnMapCreated_ = false;
};

}  // namespace contrail

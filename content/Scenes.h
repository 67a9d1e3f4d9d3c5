// The game's build list: five scenes, each made by one function (one file per scene under
// content/scenes/). Index 0 is the launch scene, and "MainScene" directly follows
// "KestrovaSplash_1", because the splash opens the next build index.
//
//   0 "LaunchScene"       Load_KestrovaSplash1 opens the splash after 0.5 s
//   1 "KestrovaSplash_1"  "Kestrova" on a dark field; CameraMovment opens index 2 after 3 s
//   2 "MainScene"         the main screen; its play button loads "Gamescene" via the loading scene
//   3 "LoadingScene"      "Loading..."; KesBaseLoadingScreen opens the target after 0.5 s
//   4 "Gamescene"         the run
#pragma once

namespace contrail {

class Engine;

namespace scenes {
inline constexpr const char* kLaunch = "LaunchScene";
inline constexpr const char* kSplash = "KestrovaSplash_1";
inline constexpr const char* kMain = "MainScene";
inline constexpr const char* kLoading = "LoadingScene";
inline constexpr const char* kGame = "Gamescene";
}  // namespace scenes

/// Registers the assets (registerAssets) and appends the five scenes to `engine`'s build list,
/// in order. Call once per engine, before loading scene 0.
void registerScenes(Engine& engine);

// The scene builders; each makes its scene's objects in the current scene.
void buildLaunchScene();
void buildSplashScene();
void buildMainScene();
void buildLoadingScene();
void buildGameScene();

}  // namespace contrail

// registerAssets: makes the game's named assets loadable through Resources (Resources::load),
// each made in code on first load: "BtnClick", the click of every button; "SoundOnIcon" and
// "SoundOffIcon", the sound switch's pictures, and "SoundIcon", the material they are shown with.
// Safe to call more than once.
#pragma once

namespace contrail {

void registerAssets();

}  // namespace contrail

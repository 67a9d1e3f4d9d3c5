// registerAssets: makes the game's named assets loadable through Resources (Resources::load),
// each made in code on first load: "BtnClick", the click of every button.
// Safe to call more than once.
#pragma once

namespace contrail {

void registerAssets();

}  // namespace contrail

#pragma once
// The prefab builders of the shell's screens and boxes: each makes its object tree under a
// parent and fills the component fields, in the 720 x 1280 portrait design. Builders make their
// roots inactive-safe: the caller builds under an inactive root and activates it once, so every
// component wakes with its fields already set.

#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/boxes/Box_Toast.h"
#include "shell/boxes/FadeManager.h"
#include "shell/menus/Menu_Main.h"

namespace app {

class ShellPrefabs {
public:
    // The main screen: title banner, language button, five category tiles, a line about the app.
    static Menu_Main* MainMenu(engine::GameObject* parent, const ShellArt& art);
    static Box_Message* MessageBox(engine::GameObject* parent, const ShellArt& art);
    static Box_Toast* Toast(engine::GameObject* parent, const ShellArt& art);
    static Box_BusyIndicator* BusyIndicator(engine::GameObject* parent, const ShellArt& art);
    static FadeManager* FadeScreen(engine::GameObject* parent, const ShellArt& art);
    // The grown-ups' gate: a question in words over nine round number keys.
    static Box_ParentalGate* ParentalGate(engine::GameObject* parent, const ShellArt& art);
};

} // namespace app

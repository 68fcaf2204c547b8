#pragma once
// The main screen's language button: switches between English and Myanmar and stores the choice
// (through the localisation service, which tells every label).

#include "engine/core/Behaviour.h"

namespace app {

class LanguageSwitch : public engine::Behaviour {
    ENGINE_COMPONENT(LanguageSwitch)
public:
    LanguageSwitch();
    void onLanguage();
};

} // namespace app

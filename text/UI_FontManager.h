#pragma once
// The two fonts the text widgets switch between with the language: the Unicode font for every
// language but Myanmar, and the Myanmar display font with the device-form glyphs.

#include "engine/core/Behaviour.h"
#include "engine/core/Singleton.h"
#include "engine/render/Font.h"

#include <memory>

class UI_FontManager : public engine::Behaviour {
    ENGINE_COMPONENT(UI_FontManager)
public:
    static UI_FontManager* instance() { return engine::SceneSingleton<UI_FontManager>::instance(); }

    std::shared_ptr<engine::render::Font> fontUnicode;
    std::shared_ptr<engine::render::Font> fontMyanmar;
};

#pragma once
// A horizontally filled picture showing a fraction from 0 to 1 (download or loading progress).

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class UI_ProgressBar : public engine::Behaviour {
    ENGINE_COMPONENT(UI_ProgressBar)
public:
    engine::Ref<engine::ui::Image> imgProgressBar;

    void Start() override;
    void SetAmount(float percentage);
};

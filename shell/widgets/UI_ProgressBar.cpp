/*
 * Passes a fraction to a filled image, which Start takes from the same object unless one was
 * already assigned.
 */
#include "shell/widgets/UI_ProgressBar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kNoImage = "Progress bar needs to add into parent with image component";
}

void UI_ProgressBar::Start() {
    if (!imgProgressBar) imgProgressBar = gameObject()->GetComponent<engine::ui::Image>();
    if (!imgProgressBar) engine::Log::Warning(kNoImage);
}

// Without an image the amount is not stored: the call only logs the warning.
void UI_ProgressBar::SetAmount(float percentage) {
    if (!imgProgressBar) {
        engine::Log::Warning(kNoImage);
        return;
    }
    imgProgressBar->SetFillAmount(percentage);
}

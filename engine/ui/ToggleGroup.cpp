/*
 * Keeps a list of toggles and switches the others off when one reports that it is on. Toggles add
 * themselves through SetGroup and leave on destruction; Register alone changes no state.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine::ui {

void ToggleGroup::Register(Toggle* toggle) {
    for (auto& t : toggles_)
        if (t.get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // Empty references are swept out along with the given toggle.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Iterates over a copy because SetIsOn runs listeners, which may register or unregister
    // toggles and so invalidate iterators into toggles_.
    auto copy = toggles_;
    for (auto& t : copy)
        if (Toggle* other = t.get(); other && other != toggle && other->isOn())
            other->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff() {
    auto copy = toggles_;
    for (auto& t : copy)
        if (t) t->SetIsOn(false);
}

} // namespace engine::ui

#pragma once
// A letter button of the alphabet grid and of the letter chooser: its letter, and its index sent
// to its listener as "OnAlphabetChosen" when tapped. On the grid it also carries a pencil mark,
// which sends "OnTraceChosen", and a star once its letter has been traced.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"

#include <cstdint>
#include <string>

class btnChooseAlphabet : public engine::Behaviour {
    ENGINE_COMPONENT(btnChooseAlphabet)
public:
    engine::Ref<UI_Button> btnChoose;
    engine::Ref<FontSelector> txtTitle;
    int32_t index = -1;
    engine::Ref<engine::GameObject> listener;
    engine::Ref<UI_Button> btnTrace;            // hidden unless SetTraceable
    engine::Ref<engine::GameObject> tracedMark; // hidden unless SetTraced

    btnChooseAlphabet();

    void Start() override;
    void Initialise(engine::GameObject* listener, int32_t index, const std::string& strText);
    void SetInteractable(bool val);
    void onChoose();
    void onTrace();
    void SetTraceable(bool on);
    void SetTraced(bool on);
};

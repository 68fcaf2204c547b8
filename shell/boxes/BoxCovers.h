#pragma once
// Boxes that open over another box (a question, the gate, a box reached from a box). Every box
// with the back key enabled hears each press, so a box under one of these leaves the key to it:
// its back action asks CoverUp first.

#include "engine/core/Ref.h"
#include "shell/boxes/HUDBox.h"

#include <vector>

class BoxCovers {
public:
    static void Add(HUDBox* box) {
        std::erase_if(List(), [](const engine::Ref<HUDBox>& b) { return !b; });
        List().push_back(box);
    }
    // A cover other than `self` is on screen, or still fading out.
    static bool CoverUp(const HUDBox* self) {
        for (const auto& b : List())
            if (b && b.get() != self && b->IsShown()) return true;
        return false;
    }

private:
    static std::vector<engine::Ref<HUDBox>>& List() {
        static std::vector<engine::Ref<HUDBox>> covers;
        return covers;
    }
};

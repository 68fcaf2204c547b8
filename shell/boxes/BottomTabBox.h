#pragma once
// A box that closes itself when a tab changes.

#include "shell/boxes/HUDBox.h"

class BottomTabBox : public HUDBox {
    ENGINE_COMPONENT(BottomTabBox)
public:
    BottomTabBox();
    void OnScriptEnable() override;
    void OnScriptDisable() override;
    virtual void TabButtonChanged(bool value);

private:
    engine::ListenerId tabChanged_ = 0;
};

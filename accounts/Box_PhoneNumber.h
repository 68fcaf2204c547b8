#pragma once
// The phone-number entry that starts a verification: the user types a number, the box checks
// its shape, writes GlobalVariables::verifyingPhoneNum and opens the verification page.
//
// Entry point for any screen or box: Box_PhoneNumber::instance()->Open(listener).

#include "engine/core/Singleton.h"
#include "engine/ui/InputField.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Button.h"

#include <string>
#include <string_view>

class Box_PhoneNumber : public HUDBox {
    ENGINE_COMPONENT(Box_PhoneNumber)
public:
    static Box_PhoneNumber* instance() {
        return engine::SceneSingleton<Box_PhoneNumber>::instance();
    }

    engine::Ref<engine::ui::InputField> inputPhone;
    engine::Ref<UI_Button> btnVerify;     // wired to "onVerify"
    engine::Ref<FontSelector> txtMessage; // the prompt, or what is wrong with the number

    Box_PhoneNumber();
    void Started() override;

    // Shows the box with an empty field; `listener` is handed to the verification.
    void Open(engine::GameObject* listener);
    void onVerify();

    // The number as the platform takes it (spaces and dashes dropped), or empty when it is no
    // phone number: an optional leading "+" and 6 to 15 digits.
    static std::string CleanNumber(std::string_view typed);

private:
    engine::Ref<engine::GameObject> listener_;
};

/*
 * Shows one message at a time and reports the answer: Show keeps the target and code, and onEnter
 * or onBack hides the box and sends that code to the target.
 */
#include "shell/boxes/Box_Message.h"

#include "client/ClientMessages.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace {
// A server's error body shows its "message"; plain text shows as it is.
std::string DescriptionOf(const std::string& text) {
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off, text that isn't JSON arrives here as discarded. A bare 404 does
    // parse, but as a number, so it is also shown unchanged.
    if (parsed.is_discarded() || !parsed.is_object()) return text;
    const auto it = parsed.find("message");
    if (it == parsed.end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}
} // namespace

void Box_Message::Show(engine::GameObject* target, const std::string& strTitle,
                       const std::string& strDescription, MessageBoxType type, int32_t code,
                       bool bTranslate) {
    // A request made while the box is active is dropped whole: the open message keeps its text,
    // listener and code.
    if (bActive) return;
    HUDBox::Show();
    engine::Log::Info("Showing Message box");
    listener = target;
    returnedCode = code;
    const std::string description = DescriptionOf(strDescription);
    if (txtTitle) txtTitle->SetText(strTitle, bTranslate, ELanguage::None, false);
    if (txtDescription) txtDescription->SetText(description, bTranslate, ELanguage::None, false);
    const bool confirm = type != MessageBoxType::NO_BUTTONS;
    // NO_BUTTONS shows neither button, OK shows just btnEnter, and the other types show both.
    const bool cancel = confirm && type != MessageBoxType::OK;
    if (btnEnter) btnEnter->gameObject()->SetActive(confirm);
    if (btnBack) btnBack->gameObject()->SetActive(cancel);
}

void Box_Message::onEnter() {
    HUDBox::onEnter();
    Hide();
    if (listener) {
        const engine::Arg code = returnedCode;
        listener->SendMessage(ClientMessages::onMessageBoxOKClicked, &code);
    }
}

void Box_Message::onBack() {
    Hide();
    if (listener) {
        const engine::Arg code = returnedCode;
        listener->SendMessage(ClientMessages::onMessageBoxCancelledClicked, &code);
    }
}

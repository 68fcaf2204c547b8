/*
 * Offers the player the contacts listed in the server configuration and opens the one that is
 * pressed. A position ties everything together: button, handler name and contact with the same
 * index belong to one another. Show reads the list afresh and decides which buttons are visible,
 * and a press then looks its contact up in that stored list. Page, chat and calls leave the app
 * only through the parental gate.
 */
#include "accounts/Box_CustomerService.h"

#include "accounts/AccountsMessages.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/VD_NativeWrapper.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "shell/boxes/BoxCovers.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/input/AppMessages.h"

namespace {
// The order must match btnCustomerServices, since Started pairs the two by index.
constexpr engine::MessageName kHandlers[] = {
    AccountsMessages::onFacebookPage, AccountsMessages::onFacebookChat,
    AccountsMessages::onCallPhone01, AccountsMessages::onCallPhone02};
} // namespace

Box_CustomerService::Box_CustomerService() {
    Handle(AccountsMessages::onFacebookPage, [this] { onFacebookPage(); });
    Handle(AccountsMessages::onFacebookChat, [this] { onFacebookChat(); });
    Handle(AccountsMessages::onCallPhone01, [this] { onCallPhone01(); });
    Handle(AccountsMessages::onCallPhone02, [this] { onCallPhone02(); });
}

void Box_CustomerService::Started() {
    for (size_t i = 0; i < btnCustomerServices.size() && i < std::size(kHandlers); ++i)
        if (btnCustomerServices[i])
            btnCustomerServices[i]->AddEventListener(gameObject(), kHandlers[i],
                                                     AppMessages::onSelectionChanged);
}

void Box_CustomerService::Show() {
    HUDBox::Show();
    numberLists.clear();
    if (MyConfigurationsManager* manager = MyConfigurationsManager::instance())
        numberLists = manager->GetCustomerServiceNumbers();
    // Every button is hidden first, so one shown earlier does not stay when the new list is
    // shorter.
    for (auto& button : btnCustomerServices)
        if (button) button->gameObject()->SetActive(false);
    if (!btnCustomerServices.empty() && btnCustomerServices[0])
        btnCustomerServices[0]->gameObject()->SetActive(true);
    for (size_t i = 0; i < numberLists.size() && i < btnCustomerServices.size(); ++i) {
        UI_Button* button = btnCustomerServices[i].get();
        if (!button) continue;
        button->gameObject()->SetActive(true);
        // From index 2 on, the label is the telephone number itself; the first two keep their own
        // text. With three entries, buttons 0 to 2 show and only the third gets its text here.
        if (i >= 2) {
            button->bManualLanguage = true;
            button->SetText(numberLists[i], false, ELanguage::English, false);
        }
    }
}

std::string Box_CustomerService::Contact(size_t index) const {
    return index < numberLists.size() ? numberLists[index] : std::string();
}

namespace {
// A contact the configuration lacks opens nothing.
void OpenContact(const std::string& prefix, const std::string& value) {
    if (value.empty()) {
        engine::Log::Warning("No contact for " + prefix + " in the server configuration");
        return;
    }
    // The full address is copied into the callback, so it does not depend on the arguments still
    // existing when the gate answers.
    Box_ParentalGate::Ask([address = prefix + value] { engine::Application::OpenURL(address); });
}

void Dial(const std::string& number) {
    if (number.empty()) {
        engine::Log::Warning("No telephone number in the server configuration");
        return;
    }
    Box_ParentalGate::Ask([number] { VD_NativeWrapper::CallPhone(number, true); });
}
} // namespace

void Box_CustomerService::onFacebookPage() {
    OpenContact("fb://page/", Contact(0));
}

void Box_CustomerService::onFacebookChat() {
    OpenContact("fb://messaging/", Contact(1));
}

void Box_CustomerService::onCallPhone01() {
    Dial(Contact(2));
}

void Box_CustomerService::onCallPhone02() {
    Dial(Contact(3));
}

void Box_CustomerService::onBack() {
    // A true result from CoverUp ends the back press here; the normal back action runs only
    // otherwise.
    if (BoxCovers::CoverUp(this)) return;
    HUDBox::onBack();
}

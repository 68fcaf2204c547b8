#pragma once
// The help box: the Facebook page, a Facebook chat and up to two telephone numbers, as the
// server configuration lists them ("customer_service_numbers").

#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/UI_Button.h"

#include <string>
#include <vector>

class Box_CustomerService : public HUDBox {
    ENGINE_COMPONENT(Box_CustomerService)
public:
    static Box_CustomerService* instance() {
        return engine::SceneSingleton<Box_CustomerService>::instance();
    }

    // In order: page, chat, phone 1, phone 2.
    std::vector<engine::Ref<UI_Button>> btnCustomerServices;
    std::vector<std::string> numberLists;

    Box_CustomerService();

    void Started() override;
    void onBack() override;
    using HUDBox::Show;
    void Show() override;

    void onFacebookPage();
    void onFacebookChat();
    void onCallPhone01();
    void onCallPhone02();

private:
    // Contact value `index`; "" when the configuration has none.
    std::string Contact(size_t index) const;
};

#pragma once
// The sign-on box: at every start of the main scene it confirms the stored sign-in with the
// server, greets a confirmed user for 3 s and opens the first screen (the main screen for a
// signed-in user, the login screen otherwise). It also carries the logout sequence used when the
// server no longer accepts the stored sign-in.

#include "engine/core/Sequence.h"
#include "engine/core/Singleton.h"
#include "engine/net/HttpResult.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/FontSelector.h"

#include <cstdint>

class Box_SSOLogin : public HUDBox {
    ENGINE_COMPONENT(Box_SSOLogin)
public:
    static Box_SSOLogin* instance() { return engine::SceneSingleton<Box_SSOLogin>::instance(); }

    // Answer codes of the boxes this box asks, and of the box that sends the user to sign in.
    static constexpr int32_t LoginCode = 3;
    static constexpr int32_t ReconnectCode = 4;
    static constexpr int32_t ServerErrorCode = 5;
    // Seconds from the scene's start to the authorize request, and the greeting's time up.
    static constexpr float StartDelay = 0.1f;
    static constexpr float GreetingSeconds = 3;

    // Shows the greeting; may be absent.
    engine::Ref<FontSelector> txtStatus;

    Box_SSOLogin();

    void Started() override;
    using HUDBox::Hide;
    // Hides the box, then tells that the configurations are loaded.
    void Hide() override;

    // Waits `delay` seconds, then sends the authorize request behind the busy indicator.
    engine::Sequence Authorize(float delay);
    // The main screen for a signed-in user, else the login screen.
    void CheckMenu();
    bool isAuthorised() const;
    void CreateMainMenu();
    void ShowReconnectionBox();
    // Logs the user out on the server behind the busy indicator.
    engine::Sequence SendAuthorisedEvent();

    void onMessageBoxOKClicked(int32_t code);
    void onMessageBoxCancelledClicked(int32_t code);

    int callbackAuthorize(const engine::HttpResult& result);
    int callbackLogout(const engine::HttpResult& result);
};

#pragma once
// The platform client with nobody to talk to: its configuration and connector in the world,
// their requests polled each frame and sent to a port where nothing listens, so that each one
// fails at once as it does without a network. The sign-on box then opens the screen that the
// stored sign-in decides.

#include "client/ClientSettings.h"
#include "client/VD_Config.h"
#include "client/VD_Connector.h"
#include "client/VD_Extensions.h"
#include "client/VD_Utility.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/loop/FrameLoop.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "profile/VD_Profile.h"

#include <functional>
#include <string>

namespace testing_support {

class OfflineClient {
public:
    // Build it before the scene and drop it after the loop that polls it. `host` may name a
    // server that answers late, or only with errors.
    explicit OfflineClient(engine::FrameLoop& loop,
                           const std::string& host = "http://127.0.0.1:1") {
        engine::PumpEachFrame(loop, http);
        ClientSettings s;
        s.productionHost = s.sandboxHost = host;
        s.SecretCodeEncrypted = "83,0,69,0,67,0,82,0,69,0,84,0";
        s.serverConfig.AppKey = "offline-app-key";
        // Debug lines stay as the caller set them.
        s.bReleaseVersion = VD_Config::bReleaseVersion;
        auto* o = engine::GameObject::Create("Config");
        o->AddComponent<VD_Config>(s);
        o->AddComponent<VD_Connector>();
    }

    // A user signed in on an earlier run, whose configurations were fetched then: the start
    // reads them back instead of fetching them again.
    static void StoreSignIn(const std::string& playerName = "Aye") {
        VD_Profile::User(R"({"_id":{"$oid":"u-1"},"name":")" + playerName + R"("})");
        VD_Profile::Player(R"({"_id":{"$oid":"p-1"},"name":")" + playerName + R"("})");
        VD_Profile::AccessToken("stored-token-1");
        VD_Profile::ConfigLastUpdateTime(VD_Extensions::ConvertToISODate(VD_Utility::Now(true)));
    }

    // Frames until `done`, letting each failed request arrive between them (2000 frames at most).
    bool RunUntil(engine::HeadlessRunner& runner, const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            http.Wait(5);
            runner.Step();
        }
        return done();
    }

    engine::HttpClient http;
};

} // namespace testing_support

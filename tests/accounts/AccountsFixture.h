#pragma once
// The client's world against an in-test server, with the shell's real message box, toast and
// busy indicator behind the records' seam (texts from the app's own tables), for the account
// records; and the real configuration manager, which a sign-in refreshes, with the catalog and
// configuration of an earlier run.

#include "accounts/VD_PlayerBase.h"
#include "accounts/VD_User.h"
#include "catalog/MyConfigurationsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "profile/PlayerProfile.h"
#include "shell/boxes/ShellClientUi.h"
#include "shell/state/GlobalVariables.h"
#include "tests/client/ClientHttpFixture.h"
#include "tests/support/ShellBoxes.h"
#include "tests/support/StoredCatalog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace accounts_test {

class AccountsFixture : public client_test::ClientHttpFixture {
protected:
    void SetUp() override {
        ClientHttpFixture::SetUp();
        PlayerProfile::Language("English");
        std::string error;
        ASSERT_TRUE(boxes.Build(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, error)) << error;
        messageBox = boxes.messageBox;
        toast = boxes.toast;
        busy = boxes.busy;
        VD_ClientUi::Install(std::make_shared<ShellClientUi>());
        VD_PlayerBase::InstallPlayerUpdates();
        // A refresh reads the stored catalog back and asks for nothing, unless it is forced.
        testing_support::StoreCatalog();
        testing_support::StoreConfigurationTime();
        engine::GameObject::Create("Catalog")->AddComponent<MyConfigurationsManager>();
    }

    // The catalog refreshes so far, each of which reads the stored song list back once.
    size_t Refreshes() const { return catalogLog.Count(testing_support::SongListReadLine()); }
    // The configuration requests so far: within the hour only a forced refresh makes them.
    size_t ConfigurationRequests() {
        const std::vector<client_test::Seen> all = Requests();
        return std::count_if(all.begin(), all.end(), [](const client_test::Seen& s) {
            return s.path.ends_with("/configurations") || s.path.ends_with("/settings");
        });
    }

    // Requests that reach nobody: a port where nothing listens.
    void GoOffline() { config->productionHost = config->sandboxHost = "http://127.0.0.1:1"; }

    // Frames until `calls` callbacks have come and nothing is in flight.
    void Settle(const int& calls, int expected) {
        ASSERT_TRUE(RunUntil([&] { return calls >= expected && http->inFlight() == 0; }));
    }

    // A box is up once it has faded fully in.
    bool Up(const HUDBox* box) {
        runner.RunFor(0.6);
        return box->curAlpha == 1.0f;
    }

    std::string ToastText() const { return toast->txtToast ? toast->txtToast->Text() : ""; }
    std::string BoxTitle() const { return messageBox->txtTitle->Text(); }
    std::string BoxText() const { return messageBox->txtDescription->Text(); }

    testing_support::ShellBoxes boxes;
    Box_Message* messageBox = nullptr;
    Box_Toast* toast = nullptr;
    Box_BusyIndicator* busy = nullptr;
    engine::LogCapture catalogLog;
};

} // namespace accounts_test

/*
 * The test thread and the in-test server share one table of replies keyed by path: SetReply writes
 * it, the handler installed in SetUp reads it, and the mutex covers both sides. SetUp builds the
 * boxes and installs the recording screen before it makes the manager, so whatever a sync shows is
 * recorded from the start. A test then fills in replies, starts a refresh on the manager and waits
 * with SettleReplies before it looks at lists, files, toasts or requests. Restart replaces the
 * manager, so pointers to the earlier one must not be kept.
 */
#pragma once
// The client's world against an in-test server that answers the catalog and configuration
// paths, with the shell's real boxes behind the records' seam (recorded on the way), a signed-in
// profile and a configuration manager whose clock the test sets.

#include "catalog/CatalogLists.h"
#include "catalog/MyConfigurationsManager.h"
#include "engine/core/Messenger.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"
#include "shell/boxes/ShellClientUi.h"
#include "tests/catalog/CountingManager.h"
#include "tests/client/ClientHttpFixture.h"
#include "tests/support/ShellBoxes.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace catalog_test {

// What the records asked the screen for, passed on to the real boxes.
class RecordingUi : public ShellClientUi {
public:
    // Texts as they were passed in, before any localising, so tests compare keys such as
    // ID_SongsUpdated.
    std::vector<std::string> toasts;
    std::vector<std::pair<std::string, std::string>> messages; // title, text
    // These count calls, not what is on screen; a balanced run leaves both equal.
    int busyShown = 0, busyHidden = 0;

    void Clear() {
        toasts.clear();
        messages.clear();
        busyShown = busyHidden = 0;
    }

    void ShowBusy() override {
        ++busyShown;
        ShellClientUi::ShowBusy();
    }
    void HideBusy() override {
        ++busyHidden;
        ShellClientUi::HideBusy();
    }
    void ShowToast(std::string_view text, bool localise) override {
        toasts.emplace_back(text);
        ShellClientUi::ShowToast(text, localise);
    }
    void ShowMessage(std::string_view title, std::string_view text, int buttons, int returnCode,
                     engine::Behaviour* listener, bool localise) override {
        // Title and text alone are kept; the buttons, return code and listener just pass through
        // to the real box.
        messages.emplace_back(title, text);
        ShellClientUi::ShowMessage(title, text, buttons, returnCode, listener, localise);
    }
};

// One song object: id "s<i>", index i, group "g<i % 2>", a Myanmar title and lyrics.
inline nlohmann::ordered_json Song(int i) {
    const std::string n = std::to_string(i);
    return {{"_id", {{"$oid", "s" + n}}},
            {"index", i},
            {"audio_group_id", "g" + std::to_string(i % 2)},
            {"title", "\xE1\x80\x80\xE1\x80\xAC " + n}, // "ကာ n"
            {"lyrics", "[00:01.00]\xE1\x80\x81\n[00:03.00]la " + n},
            {"audios", {{"128kbps", "https://cdn.example/" + n + ".mp3"}}},
            {"created_at", "2024-01-02T03:04:05Z"}};
}

// The message may be an array, as for songs and groups, or an object, as for the configurations.
inline std::string Envelope(const nlohmann::ordered_json& message, int code = 200) {
    return nlohmann::ordered_json{{"code", code}, {"message", message}}.dump();
}

inline std::string SongsReply(int count) {
    // Starting from an explicit array makes SongsReply(0) carry an empty array, not null.
    nlohmann::ordered_json songs = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) songs.push_back(Song(i));
    return Envelope(songs);
}

inline std::string GroupsReply() {
    return Envelope(nlohmann::ordered_json::array(
        {{{"_id", {{"$oid", "g0"}}}, {"index", 0}, {"title", "Songs"}, {"slug", "songs"}},
         {{"_id", {{"$oid", "g1"}}}, {"index", 1}, {"title", "Poems"}, {"slug", "poems"}}}));
}

inline std::string ConfigReply(const nlohmann::ordered_json& data) {
    return Envelope({{"type", "game"}, {"slug", "game"}, {"data", data}});
}

inline const nlohmann::ordered_json& GameData() {
    // Built once on the first call and shared by reference; a test that needs other values has to
    // change a copy.
    static const nlohmann::ordered_json data = {
        {"configs",
         {{"bonus_credits", 800},
          {"bonus_facebook_share", 50000},
          {"bonus_facebook_invite", 1000},
          {"bonus_watch_audio", 100},
          {"countries_to_allow_transfer", "mm,th,sg"}}},
        {"game_types", {{"songs", {{"title", "Songs"}}}}},
        {"customer_service_numbers", {"09 450 000 001", "09 450 000 002"}}};
    return data;
}

inline const nlohmann::ordered_json& GlobalData() {
    static const nlohmann::ordered_json data = {
        {"cdn_settings", {{"base_url", "https://cdn.example"}}}};
    return data;
}

class CatalogFixture : public client_test::ClientHttpFixture {
protected:
    void SetUp() override {
        ClientHttpFixture::SetUp();
        PlayerProfile::Language("English");
        std::string error;
        // A failure here ends SetUp early, and GoogleTest then skips the test body, which would
        // otherwise meet a null manager.
        ASSERT_TRUE(boxes.Build(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, error)) << error;
        ui = std::make_shared<RecordingUi>();
        VD_ClientUi::Install(ui);
        SetReply("/audio_groups", GroupsReply());
        SetReply("/audio_contents", SongsReply(3));
        SetReply("/configurations", ConfigReply(GameData()));
        SetReply("/settings", ConfigReply(GlobalData()));
        // The table is looked up at each request, so a SetReply in mid-test holds from the next
        // request on. An unknown path gets a refusal in the body's code; no HTTP status is set.
        Respond([this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            auto it = replies.find(req.path);
            res.set_content(it != replies.end() ? it->second
                                                : R"({"code":404,"message":"no such path"})",
                            "application/json");
        });
        manager = NewManager();
    }
    void TearDown() override { ClientHttpFixture::TearDown(); }

    void SetReply(const std::string& path, std::string body) {
        std::lock_guard lock(mutex);
        replies[path] = std::move(body);
    }

    // A manager on an object of its own, whose clock reads `now`.
    CountingManager* NewManager() {
        // The qualified name reaches the free function; a plain NewManager() would be this member
        // calling itself.
        CountingManager* m = catalog_test::NewManager();
        // The clock reads the field at each call, so assigning `now` is enough to move time.
        m->clock = [this] { return now; };
        return m;
    }

    // The next start of the app, where nothing was shown yet.
    void Restart() {
        // Cleared before the restart, so that anything shown during the restart itself is still
        // recorded.
        ui->Clear();
        manager = catalog_test::Restart(runner, manager);
        manager->clock = [this] { return now; };
    }

    // Without these records a refresh does not ask for /configurations.
    void SignIn() {
        VD_Profile::User(R"({"_id":{"$oid":"u-1"},"name":"Aye"})");
        VD_Profile::Player(R"({"_id":{"$oid":"p-1"},"name":"Aye"})");
        VD_Profile::AccessToken("TOKEN-abc-123");
    }

    // Requests that reach nobody: a port where nothing listens.
    void GoOffline() { config->productionHost = config->sandboxHost = "http://127.0.0.1:1"; }

    // The count runs over the manager's whole life: after a first sync of 2, fetching both lists
    // again means waiting for 4. A manager from Restart begins at 0.
    void SettleReplies(int count) { Settle(runner, *http, *manager, count); }

    // Requests to `path` that the server has seen.
    std::vector<client_test::Seen> RequestsTo(const std::string& path) {
        std::vector<client_test::Seen> out;
        for (auto& s : Requests())
            if (s.path == path) out.push_back(s);
        return out;
    }

    static std::string DataFile(std::string_view name) {
        // Joined without a separator, so `name` has to begin with a slash.
        return MyConfigurationsManager::GetApplicationPath() + std::string(name);
    }

    testing_support::ShellBoxes boxes;
    std::shared_ptr<RecordingUi> ui;
    // Not owned here: it lives on its game object, and a test that destroys that object sets this
    // to null.
    CountingManager* manager = nullptr;
    DateTime now = DateTime(std::chrono::hours(24 * 365 * 54)); // early 2024, UTC
    std::map<std::string, std::string> replies;
};

} // namespace catalog_test

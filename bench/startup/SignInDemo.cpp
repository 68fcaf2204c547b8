// Signs an account in against a running local server and leaves the sign-in in the preference
// store ($LORRA_PREFS), after the first-run reset the program's splash would have made, so that
// the program's next start is a signed-in user's. For bench/startup/start-to-main.
//
//   bench_sign_in --settings FILE --server ADDRESS [--email E] [--password P]

#include "accounts/VD_User.h"
#include "client/ClientSettings.h"
#include "client/VD_Config.h"
#include "client/VD_Connector.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "profile/PlayerProfile.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    engine::Application::SetIdentity({.name = "lorra_venn", .envPrefix = "LORRA"});
    CLI::App cli{"Signs an account in for a start-up measurement"};
    std::string settingsFile, server, email = "demo@lorra.test", password = "demo-password";
    cli.add_option("--settings", settingsFile, "the program's settings file")->required();
    cli.add_option("--server", server, "the local server's address")->required();
    cli.add_option("--email", email, "the account");
    cli.add_option("--password", password, "its password");
    CLI11_PARSE(cli, argc, argv);

    std::unique_ptr<ClientSettings> settings;
    try {
        settings = std::make_unique<ClientSettings>(ClientSettings::Load(settingsFile));
        settings->UseServer(server);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sign_in: %s\n", e.what());
        return 2;
    }
    engine::HeadlessRunner runner;
    engine::HttpClient http(VD_Connector::HttpSettings(*settings));
    engine::PumpEachFrame(runner.loop(), http);
    PlayerProfile::ClearSavedData();
    engine::GameObject* resources = engine::GameObject::Create("Resources");
    resources->AddComponent<VD_Config>(*settings);
    resources->AddComponent<VD_Connector>();

    bool done = false;
    VD_User::Authenticate(email, password, [&](const engine::HttpResult&) {
        done = true;
        return 0;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < until) {
        http.Wait(5);
        runner.Step();
    }
    // The reply holds the token: it is not printed.
    if (!VD_User::LoggedIn()) {
        std::fprintf(stderr, "bench_sign_in: %s was not signed in\n", email.c_str());
        return 1;
    }
    std::printf("signed in as %s\n", email.c_str());
    return 0;
}

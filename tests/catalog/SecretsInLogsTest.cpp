// With the client's debug lines on, a whole sync (configuration and catalog, its successes,
// refusals and transport failures) writes no secret to the log, nor shows one.
#include "catalog/CatalogLists.h"
#include "catalog/VD_Application.h"
#include "client/VD_Config.h"
#include "engine/core/Log.h"
#include "tests/catalog/CatalogFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using catalog_test::CatalogFixture;

class SecretsInLogs : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        VD_Config::bReleaseVersion = false;
        engine::Log::SetLevel(engine::LogLevel::Debug);
        SignIn();
    }
    // Neither in the log nor in what the records showed.
    void ExpectNoSecret() {
        std::vector<std::string> texts = log.Lines();
        texts.insert(texts.end(), ui->toasts.begin(), ui->toasts.end());
        for (const auto& [title, text] : ui->messages) texts.push_back(text);
        for (const std::string& text : texts)
            for (const char* secret :
                 {"SECRET-code-42", "APPKEY-9f8e7d", "TOKEN-abc-123", "APPSECRET-77"})
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
    engine::LogCapture log;
};

TEST_F(SecretsInLogs, ASuccessfulSyncLogsNoSecret) {
    manager->DownloadLatestConfigurations(false);
    SettleReplies(4);
    Restart();
    manager->DownloadLatestConfigurations(true);
    SettleReplies(2);
    ASSERT_EQ(CatalogLists::audioContents.size(), 3u);
    EXPECT_TRUE(log.Contains("Saving audio content file to : "));
    EXPECT_TRUE(log.Contains("Songs in the catalog: 3"));
    ExpectNoSecret();
}

TEST_F(SecretsInLogs, RefusalsThatEchoTheRequestLogNoSecret) {
    // A server that repeats what it was sent, secrets included, in its refusals.
    Respond([](const httplib::Request& req, httplib::Response& res) {
        std::string echo = "{\"code\":400,\"message\":\"bad request " + req.target + "\"";
        for (const char* name : {"access_token", "app_key", "secret_code"})
            echo += std::string(",\"") + name + "\":\"" + req.get_param_value(name) + "\"";
        res.set_content(echo + ",\"app_secret\":\"APPSECRET-77\"}", "application/json");
    });
    manager->DownloadLatestConfigurations(false);
    SettleReplies(4);
    VD_Resource::Get("/applications", VD_Resource::WithAppDetails(), nullptr);
    runner.RunFor(0.5);
    ASSERT_TRUE(RunUntil([&] { return http->inFlight() == 0; }));
    runner.StepFrames(3);
    EXPECT_FALSE(ui->toasts.empty());
    EXPECT_FALSE(ui->messages.empty());
    ExpectNoSecret();
}

TEST_F(SecretsInLogs, TransportFailuresLogNoSecret) {
    GoOffline();
    manager->DownloadLatestConfigurations(false);
    SettleReplies(4);
    // A failure whose error names the whole address, query included.
    config->productionHost = config->sandboxHost = base;
    Respond([](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    manager->DownloadLatestConfigurations(true);
    SettleReplies(8);
    EXPECT_GE(ui->messages.size(), 4u);
    ExpectNoSecret();
}

} // namespace

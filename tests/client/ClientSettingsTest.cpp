/*
 * Checks how settings text becomes a ClientSettings, which faults are refused, and how the file to
 * read is chosen. Most tests start from one of two JSON builders, one nearly full and one small,
 * change a key or two, and parse the dumped text. Two tables feed parameterised tests, one for
 * faulty fields and one for server addresses under both address rules. Refusals are expected as
 * ClientSettings::Error, whose message must say where the fault is without giving away secret
 * values. The last tests use real files, the environment and command lines.
 */
#include "client/ClientSettings.h"

#include "client/VD_Config.h"
#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Secrets distinctive enough to search every message and log line for.
constexpr const char* kAppKey = "appkey-SECRET-7f3a";
// Both secrets contain marker text that appears nowhere in a normal message, so finding either one
// in an error means that a value was quoted.
constexpr const char* kCampaignSecret = "campaign-SECRET-91c2";
// "TopSecretCode-0123456" as stored.
std::string storedCode() {
    // Writes each character as its code followed by a zero: 'T' is 84 and 'o' is 111, so the
    // result starts "84,0,111,0". The 21 characters give 42 numbers, an even count that the
    // odd-count case below breaks by adding one more.
    std::string code = "TopSecretCode-0123456", out;
    for (char c : code) out += (out.empty() ? "" : ",") + std::to_string(int(c)) + ",0";
    return out;
}

// The values differ from the defaults checked further down, for example 250 credits against 500
// and bReleaseVersion false against true. A key that the parser failed to copy would therefore
// show up as a default. The numbered links serve the same end: two swapped fields would carry the
// wrong number.
Json complete() {
    return Json{
        {"bLocalHost", true},
        {"bDevelopment", true},
        {"curVersion", "2.4"},
        {"curBundleVersion", 24},
        {"simulatedDeviceID", "sim-1"},
        {"appSKU", "sku-1"},
        {"locale", "th"},
        {"BundleID", "com.lorra.venn"},
        {"ChatPublicID", "chat-1"},
        {"configName", "settings-1"},
        {"productionHost", "https://api.example.mm"},
        {"sandboxHost", "http://127.0.0.1:8080"},
        {"bReleaseVersion", false},
        {"window", "450x800"},
        {"SecretCodeEncrypted", storedCode()},
        {"serverConfig",
         {{"AppName", "lorra"}, {"AppID", "42"}, {"AppKey", kAppKey}, {"BonusCredits", 250}}},
        {"campaignConfig",
         {{"MongoID", "m-1"}, {"ID", "c-1"}, {"Key", "k-1"}, {"Secret", kCampaignSecret}}},
        {"facebookAppConfig",
         {{"FB_AppID", "fb-1"},
          {"FB_AppSecret", "fbsecret"},
          {"FB_AccessToken", "fbtoken"},
          {"Permissions", "email"}}},
        {"linksConfig",
         {{"pictureLink_Heart", "l-1"},
          {"pictureLink", "l-2"},
          {"pictureLink_Level", "l-3"},
          {"fanPageURL", "l-4"},
          {"twitterURL", "l-5"},
          {"youtubeURL", "l-6"},
          {"Icon_Link", "l-7"},
          {"AppStoreLink_iOS", "l-8"},
          {"AppStoreLink_Playstore", "l-9"},
          {"AppStoreLink_PlaystoreM", "l-10"},
          {"AppStoreLink_Amazon", "l-11"},
          {"AppStoreLink_WP8", "l-12"},
          {"AppStoreLink_Blackberry", "l-13"},
          {"DirectLink", "l-14"}}},
    };
}

// A small text that still parses, so a test can add or replace one key and know that this key
// caused the outcome. The two hosts differ, which lets a test see which of them changed. Both use
// https, so they pass under either address rule.
Json minimal() {
    return Json{{"productionHost", "https://api.example.mm"},
                {"sandboxHost", "https://sandbox.example.mm"},
                {"SecretCodeEncrypted", "65,0,66,0"},
                {"serverConfig", {{"AppKey", kAppKey}}}};
}

TEST(ClientSettingsTest, EveryKeyReachesItsField) {
    auto s = ClientSettings::Parse(complete().dump(), "test.json");
    EXPECT_TRUE(s.bLocalHost);
    EXPECT_TRUE(s.bDevelopment);
    EXPECT_EQ(s.curVersion, "2.4");
    EXPECT_EQ(s.curBundleVersion, 24.0);
    EXPECT_EQ(s.simulatedDeviceID, "sim-1");
    EXPECT_EQ(s.appSKU, "sku-1");
    EXPECT_EQ(s.locale, "th");
    EXPECT_EQ(s.BundleID, "com.lorra.venn");
    EXPECT_EQ(s.ChatPublicID, "chat-1");
    EXPECT_EQ(s.configName, "settings-1");
    EXPECT_EQ(s.productionHost, "https://api.example.mm");
    EXPECT_EQ(s.sandboxHost, "http://127.0.0.1:8080");
    EXPECT_FALSE(s.bReleaseVersion);
    EXPECT_EQ(s.SecretCodeEncrypted, storedCode());
    EXPECT_EQ(s.serverConfig.AppName, "lorra");
    EXPECT_EQ(s.serverConfig.AppID, "42");
    EXPECT_EQ(s.serverConfig.AppKey, kAppKey);
    EXPECT_EQ(s.serverConfig.BonusCredits, 250);
    EXPECT_EQ(s.campaignConfig.MongoID, "m-1");
    EXPECT_EQ(s.campaignConfig.ID, "c-1");
    EXPECT_EQ(s.campaignConfig.Key, "k-1");
    EXPECT_EQ(s.campaignConfig.Secret, kCampaignSecret);
    EXPECT_EQ(s.facebookAppConfig.FB_AppID, "fb-1");
    EXPECT_EQ(s.facebookAppConfig.FB_AppSecret, "fbsecret");
    EXPECT_EQ(s.facebookAppConfig.FB_AccessToken, "fbtoken");
    EXPECT_EQ(s.facebookAppConfig.Permissions, "email");
    const LinksConfig& l = s.linksConfig;
    // The array must list the fields in the numbering used by complete(), because index 0 is
    // compared with "l-1" and index 13 with "l-14". The index printed on failure points at the
    // field that was mixed up.
    const std::string links[] = {l.pictureLink_Heart,
                                 l.pictureLink,
                                 l.pictureLink_Level,
                                 l.fanPageURL,
                                 l.twitterURL,
                                 l.youtubeURL,
                                 l.Icon_Link,
                                 l.AppStoreLink_iOS,
                                 l.AppStoreLink_Playstore,
                                 l.AppStoreLink_PlaystoreM,
                                 l.AppStoreLink_Amazon,
                                 l.AppStoreLink_WP8,
                                 l.AppStoreLink_Blackberry,
                                 l.DirectLink};
    for (size_t i = 0; i < std::size(links); ++i)
        EXPECT_EQ(links[i], "l-" + std::to_string(i + 1)) << i;
    // The single text "450x800" fills two fields, the width from before the x and the height from
    // after it.
    EXPECT_EQ(s.windowWidth, 450);
    EXPECT_EQ(s.windowHeight, 800);
}

TEST(ClientSettingsTest, KeysLeftOutKeepTheirDefaults) {
    auto s = ClientSettings::Parse(minimal().dump(), "test.json");
    ClientSettings d;
    EXPECT_FALSE(s.bDevelopment);
    EXPECT_TRUE(s.bReleaseVersion);
    EXPECT_EQ(s.curVersion, "1.0");
    EXPECT_EQ(s.curBundleVersion, 1.0);
    EXPECT_EQ(s.simulatedDeviceID, "123456");
    EXPECT_EQ(s.locale, "mm");
    EXPECT_EQ(s.BundleID, "com.Halvery.BundleID");
    EXPECT_EQ(s.ChatPublicID, "chat_public_id");
    EXPECT_EQ(s.configName, "global-settings");
    EXPECT_EQ(s.appSKU, "app_sku");
    EXPECT_EQ(s.serverConfig.AppName, "app_name");
    EXPECT_EQ(s.serverConfig.AppID, "1");
    EXPECT_EQ(s.serverConfig.BonusCredits, 500);
    EXPECT_EQ(s.facebookAppConfig.Permissions, "publish_actions, email, user_friends");
    EXPECT_EQ(s.campaignConfig.Secret, "");
    EXPECT_EQ(s.linksConfig.AppStoreLink_Playstore, "");
    // Zero stands for a window size that was not given. It cannot be confused with a configured
    // size, since the parser refuses a file that asks for "0x800".
    EXPECT_EQ(s.windowWidth, 0);
    EXPECT_EQ(s.windowHeight, 0);
}

using Rule = ClientSettings::AddressRule;

TEST(ClientSettingsTest, TheShippedDefaultFileIsComplete) {
    // A release build reads it too.
    for (Rule rule : {Rule::AnyHost, Rule::PlainHttpOnlyToLoopback}) {
        auto s = ClientSettings::Load(ClientSettings::DefaultFile(), rule);
        EXPECT_EQ(ClientSettings::DefaultFile().filename(), "default.json");
        auto code = VD_Config::DecodeSecretCode(s.SecretCodeEncrypted);
        // This must be an ASSERT, because the next line dereferences the result and an empty one
        // has to end the test first.
        ASSERT_TRUE(code);
        EXPECT_EQ(code->size(), 21u);
        EXPECT_EQ(s.productionHost.rfind("https://", 0), 0u);
        EXPECT_EQ(s.sandboxHost.rfind("https://", 0), 0u);
        EXPECT_FALSE(s.serverConfig.AppKey.empty());
    }
}

TEST(ClientSettingsTest, TheDesktopFileSharedWithTheLocalServerLoads) {
    // The file is looked up beside the default one, so the two must stay in the same folder.
    auto file = ClientSettings::DefaultFile().parent_path() / "desktop.json";
    for (Rule rule : {Rule::AnyHost, Rule::PlainHttpOnlyToLoopback}) {
        auto s = ClientSettings::Load(file, rule);
        EXPECT_TRUE(s.bDevelopment);
        // Plain HTTP passes the strict rule here because the host is a loopback address. The port
        // is left open by ending the prefix at the colon, so it can change without touching this
        // test.
        EXPECT_EQ(s.sandboxHost.rfind("http://127.0.0.1:", 0), 0u);
        ASSERT_TRUE(VD_Config::DecodeSecretCode(s.SecretCodeEncrypted));
    }
}

// One fault and the message it must produce. The change is applied to a text that is otherwise
// accepted, so the reported field can be blamed on that change. Nested fields are written with a
// dot, as in "serverConfig.AppKey".
struct BadCase {
    const char* name;
    std::function<void(Json&)> change;
    const char* field;   // the field the message must name
    const char* problem; // and what is wrong with it
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter
// by name; otherwise it would fall back to dumping the object's raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadSettingsTest : public ::testing::TestWithParam<BadCase> {};

// Parses the altered text under a made-up path, which is never opened and serves as the name in
// the message. An exception of another type is not caught here and so fails the test as well.
TEST_P(BadSettingsTest, IsAStartErrorNamingTheFileAndTheFieldButNoValue) {
    Json j = complete();
    GetParam().change(j);
    try {
        ClientSettings::Parse(j.dump(), "/etc/lorra/build.json");
        FAIL() << "accepted";
    } catch (const ClientSettings::Error& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("Settings file /etc/lorra/build.json"), std::string::npos)
            << message;
        // The field is searched for with its quotes, so "serverConfig" is not satisfied by a
        // message about "serverConfig.AppKey".
        EXPECT_NE(message.find(std::string("\"") + GetParam().field + "\""), std::string::npos)
            << message;
        EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
        // The code is searched for in both forms: as stored numbers and by the start of its
        // decoded text. In the odd-count case the faulty value contains storedCode() itself, so a
        // message quoting that value would be caught.
        for (const std::string& secret : {std::string(kAppKey), std::string(kCampaignSecret),
                                          storedCode(), std::string("TopSecret")})
            EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
}

// Several entries sit just past a limit: a height of 16385 where 16384 is the largest, port 65536
// where 65535 is the last, and 300 where a byte ends at 255. The credits of 3000000000 and its
// negative are whole numbers but lie outside the signed 32-bit range. The line-break entry matters
// because such a host could otherwise smuggle an extra header into a request. A new entry should
// introduce one fault, or the field named first may not be the one expected.
const BadCase kBadCases[] = {
    {"WindowNotText", [](Json& j) { j["window"] = 700; }, "window", "must be a text"},
    {"WindowWithoutHeight", [](Json& j) { j["window"] = "700"; }, "window", "WxH"},
    {"WindowZeroWide", [](Json& j) { j["window"] = "0x800"; }, "window", "from 1 to 16384"},
    {"WindowTooTall", [](Json& j) { j["window"] = "700x16385"; }, "window", "from 1 to 16384"},
    {"WindowNotNumbers", [](Json& j) { j["window"] = "wide x tall"; }, "window", "WxH"},
    {"WindowSigned", [](Json& j) { j["window"] = "+700x-800"; }, "window", "WxH"},
    {"NoProductionHost", [](Json& j) { j.erase("productionHost"); }, "productionHost",
     "is missing"},
    {"SandboxHostNotText", [](Json& j) { j["sandboxHost"] = 8080; }, "sandboxHost",
     "must be a text"},
    {"HostWithoutScheme", [](Json& j) { j["productionHost"] = "api.example.mm"; }, "productionHost",
     "http://"},
    {"HostOnlyScheme", [](Json& j) { j["sandboxHost"] = "https://"; }, "sandboxHost",
     "naming a host"},
    {"NoSecretCode", [](Json& j) { j.erase("SecretCodeEncrypted"); }, "SecretCodeEncrypted",
     "is missing"},
    {"SecretCodeOddCount", [](Json& j) { j["SecretCodeEncrypted"] = storedCode() + ",65"; },
     "SecretCodeEncrypted", "decimal numbers"},
    {"SecretCodeOutOfRange", [](Json& j) { j["SecretCodeEncrypted"] = "300,0"; },
     "SecretCodeEncrypted", "decimal numbers"},
    {"NoServerConfig", [](Json& j) { j.erase("serverConfig"); }, "serverConfig", "is missing"},
    {"ServerConfigNotObject", [](Json& j) { j["serverConfig"] = "x"; }, "serverConfig",
     "must be an object"},
    {"NoAppKey", [](Json& j) { j["serverConfig"].erase("AppKey"); }, "serverConfig.AppKey",
     "is missing"},
    {"BonusNotWhole", [](Json& j) { j["serverConfig"]["BonusCredits"] = 2.5; },
     "serverConfig.BonusCredits", "whole number"},
    {"BonusTooLarge", [](Json& j) { j["serverConfig"]["BonusCredits"] = 3000000000LL; },
     "serverConfig.BonusCredits", "out of range"},
    {"BonusTooSmall", [](Json& j) { j["serverConfig"]["BonusCredits"] = -3000000000LL; },
     "serverConfig.BonusCredits", "out of range"},
    {"DevelopmentNotBoolean", [](Json& j) { j["bDevelopment"] = "yes"; }, "bDevelopment",
     "true or false"},
    {"BundleVersionNotNumber", [](Json& j) { j["curBundleVersion"] = "1.0"; }, "curBundleVersion",
     "must be a number"},
    {"CampaignSecretNotText", [](Json& j) { j["campaignConfig"]["Secret"] = 5; },
     "campaignConfig.Secret", "must be a text"},
    {"FacebookNotObject", [](Json& j) { j["facebookAppConfig"] = Json::array(); },
     "facebookAppConfig", "must be an object"},
    {"HostWithASpace", [](Json& j) { j["productionHost"] = "http://a b"; }, "productionHost",
     "no space"},
    {"HostWithALineBreak",
     [](Json& j) { j["sandboxHost"] = "https://api.example.mm\r\nX-Injected: 1"; }, "sandboxHost",
     "control character"},
    {"HostWithATab", [](Json& j) { j["sandboxHost"] = "https://api.example.mm\t"; }, "sandboxHost",
     "control character"},
    {"HostNotAscii", [](Json& j) { j["productionHost"] = "https://\xc3\xa4.example.mm"; },
     "productionHost", "non-ASCII"},
    {"HostWithAUserName", [](Json& j) { j["productionHost"] = "https://127.0.0.1@api.example.mm"; },
     "productionHost", "without user name"},
    {"HostWithAQuery", [](Json& j) { j["productionHost"] = "https://api.example.mm/v1?a=1"; },
     "productionHost", "query"},
    {"HostWithAFragment", [](Json& j) { j["sandboxHost"] = "https://api.example.mm/#top"; },
     "sandboxHost", "fragment"},
    {"HostWithAPortTooLarge", [](Json& j) { j["sandboxHost"] = "https://api.example.mm:65536"; },
     "sandboxHost", "host[:port][/path]"},
    {"HostWithAnEmptyPort", [](Json& j) { j["sandboxHost"] = "https://api.example.mm:"; },
     "sandboxHost", "host[:port][/path]"},
    {"HostWithAnEmptyLabel", [](Json& j) { j["productionHost"] = "https://api..example.mm"; },
     "productionHost", "host[:port][/path]"},
    {"HostLabelStartingWithAHyphen",
     [](Json& j) { j["productionHost"] = "https://-api.example.mm"; }, "productionHost",
     "host[:port][/path]"},
    {"HostBadIpv6", [](Json& j) { j["sandboxHost"] = "http://[::zz]:8080"; }, "sandboxHost",
     "host[:port][/path]"},
    {"HostUnclosedIpv6", [](Json& j) { j["sandboxHost"] = "http://[::1:8080"; }, "sandboxHost",
     "host[:port][/path]"},
    {"HostBadEscape", [](Json& j) { j["productionHost"] = "https://api.example.mm/a%2"; },
     "productionHost", "host[:port][/path]"},
    {"StoreLinkNotText", [](Json& j) { j["linksConfig"]["AppStoreLink_Playstore"] = 1; },
     "linksConfig.AppStoreLink_Playstore", "must be a text"},
};

// The name becomes part of the test's name, so it must be unique in the table and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadSettingsTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An address that is well formed in each entry; the flag says whether the release rule takes it
// too. Malformed addresses belong in the table above.
struct AddressCase {
    const char* name;
    const char* address;
    bool inRelease; // accepted by a release build
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.address;
}

class AddressTest : public ::testing::TestWithParam<AddressCase> {};

// Either address key, under either rule: a development build takes every well-formed address,
// a release build plain HTTP only to this machine.
TEST_P(AddressTest, IsTakenByADevelopmentBuildAndByAReleaseBuildOnlyWhenSafe) {
    for (const char* key : {"productionHost", "sandboxHost"}) {
        Json j = minimal();
        j[key] = GetParam().address;
        auto s = ClientSettings::Parse(j.dump(), "t.json", Rule::AnyHost);
        EXPECT_EQ(std::string(key) == "productionHost" ? s.productionHost : s.sandboxHost,
                  GetParam().address);
        if (GetParam().inRelease) {
            EXPECT_NO_THROW(
                ClientSettings::Parse(j.dump(), "t.json", Rule::PlainHttpOnlyToLoopback))
                << key;
            // An accepted address has no message to look at, so the loop goes on to the other key.
            continue;
        }
        try {
            // The key not under test keeps its https address from minimal(), so the refusal can
            // come from the changed key alone.
            ClientSettings::Parse(j.dump(), "/etc/lorra/release.json",
                                  Rule::PlainHttpOnlyToLoopback);
            ADD_FAILURE() << key << " accepted";
        } catch (const ClientSettings::Error& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("Settings file /etc/lorra/release.json: field \"" +
                                   std::string(key) +
                                   "\" must start with https:// in a release build"),
                      std::string::npos)
                << message;
            // The message names the key and the rule but must not repeat the address.
            EXPECT_EQ(message.find(GetParam().address), std::string::npos) << message;
        }
    }
    // The desktop's --server option takes the same addresses, for both keys at once.
    auto s = ClientSettings::Parse(minimal().dump(), "t.json", Rule::AnyHost);
    s.UseServer(GetParam().address, Rule::AnyHost);
    EXPECT_EQ(s.productionHost, GetParam().address);
    EXPECT_EQ(s.sandboxHost, GetParam().address);
    if (GetParam().inRelease) {
        EXPECT_NO_THROW(s.UseServer(GetParam().address, Rule::PlainHttpOnlyToLoopback));
    } else {
        EXPECT_THROW(s.UseServer(GetParam().address, Rule::PlainHttpOnlyToLoopback),
                     ClientSettings::Error);
    }
}

TEST(ClientSettingsTest, TheLocalFacebookStandInMovesWithTheServerOption) {
    Json j = minimal();
    // The graph address begins with the sandbox address, port included, which marks it as part of
    // the local server. UseServer swaps that beginning and keeps the rest: port 8787 becomes 40123
    // while "/facebook/graph" stays.
    j["sandboxHost"] = "http://127.0.0.1:8787";
    j["facebookAppConfig"] = {{"FB_GraphURL", "http://127.0.0.1:8787/facebook/graph"},
                              {"FB_DialogURL", "https://m.social.example/dialog"}};
    auto s = ClientSettings::Parse(j.dump(), "t.json", Rule::AnyHost);
    s.UseServer("http://127.0.0.1:40123", Rule::AnyHost);
    EXPECT_EQ(s.facebookAppConfig.FB_GraphURL, "http://127.0.0.1:40123/facebook/graph");
    // An address elsewhere is no part of the local server.
    EXPECT_EQ(s.facebookAppConfig.FB_DialogURL, "https://m.social.example/dialog");
}

TEST(ClientSettingsTest, AServerOptionThatIsNoAddressIsRefusedAndChangesNothing) {
    auto s = ClientSettings::Parse(minimal().dump(), "t.json", Rule::AnyHost);
    // In turn: no scheme, a port above 65535, a space in the host, and nothing at all.
    for (const char* bad : {"127.0.0.1:8787", "http://127.0.0.1:99999", "http://a b", ""}) {
        try {
            s.UseServer(bad, Rule::AnyHost);
            ADD_FAILURE() << bad << " accepted";
        } catch (const ClientSettings::Error& e) {
            // The message must open with the option's name rather than a settings file, since that
            // is where the faulty address came from.
            EXPECT_EQ(std::string(e.what()).rfind("--server must", 0), 0u) << e.what();
        }
    }
    // Checked after all four refusals, so UseServer has to validate an address before it assigns
    // either host.
    EXPECT_EQ(s.productionHost, "https://api.example.mm");
    EXPECT_EQ(s.sandboxHost, "https://sandbox.example.mm");
}

const AddressCase kAddresses[] = {
    {"Secure", "https://api.example.mm", true},
    {"SecureWithPortAndPath", "https://api.example.mm:8443/v1/", true},
    {"SecureIpv6", "https://[2001:db8::1]/api", true},
    {"SecureEscapedPath", "https://api.example.mm/a%20b", true},
    {"PlainLoopback", "http://127.0.0.1:8787", true},
    {"PlainLoopbackRange", "http://127.255.0.9", true},
    {"PlainLocalhost", "http://localhost:80/api", true},
    {"PlainLocalhostCapitals", "http://LocalHost", true},
    {"PlainIpv6Loopback", "http://[::1]:8080", true},
    {"PlainRemote", "http://sandbox.example.mm", false},
    {"PlainRemoteWithPort", "http://sandbox.example.mm:8080/", false},
    {"PlainNamedLike127", "http://127.example.mm", false},
    {"PlainLoopbackAsSubdomain", "http://127.0.0.1.example.mm", false},
    {"PlainLocalhostAsSubdomain", "http://localhost.example.mm", false},
    {"PlainNext", "http://128.0.0.1", false},
    {"PlainPrivate", "http://10.0.0.7:8080", false},
    {"PlainIpv6Other", "http://[::2]", false},
};

INSTANTIATE_TEST_SUITE_P(Addresses, AddressTest, ::testing::ValuesIn(kAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClientSettingsTest, ANumberTooLargeToReadNamesTheFileAndTheField) {
    // The texts are written by hand because a Json value holds numbers as doubles, which end near
    // 1.8e308, so 1e400 could not be stored and dumped again.
    const std::string head = R"({"productionHost": "https://a.mm", "sandboxHost": "https://b.mm",
        "SecretCodeEncrypted": "65,0", )";
    // The third case shows two things: the check reaches into keys that are otherwise ignored, and
    // the position in an array is left out of the path, giving "_notes.n" for the second element.
    const std::pair<std::string, std::string> cases[] = {
        {head + R"("serverConfig": {"AppKey": "k", "BonusCredits": 1e400}})",
         "field \"serverConfig.BonusCredits\""},
        {head + R"("curBundleVersion": -2e999, "serverConfig": {"AppKey": "k"}})",
         "field \"curBundleVersion\""},
        {head + R"("serverConfig": {"AppKey": "k"}, "_notes": [1, {"n": 9e999}]})",
         "field \"_notes.n\""},
    };
    for (const auto& [text, field] : cases) {
        try {
            ClientSettings::Parse(text, "/etc/lorra/big.json");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ClientSettings::Error& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("Settings file /etc/lorra/big.json: " + field +
                                   " holds a number too large to read"),
                      std::string::npos)
                << message;
            // The two exponents cover all three cases, as -2e999 and 9e999 share one, so a message
            // quoting the number would be noticed.
            EXPECT_EQ(message.find("e999"), std::string::npos) << message;
            EXPECT_EQ(message.find("e400"), std::string::npos) << message;
        }
    }
}

TEST(ClientSettingsTest, TextThatIsNotJsonGivesThePlaceWithoutQuotingValues) {
    std::string text = "{\n  \"productionHost\": \"https://a.mm\",\n  \"serverConfig\": "
                       "{\"AppKey\": \"" +
                       std::string(kAppKey) + "\" \"AppName\": 1}\n}";
    try {
        ClientSettings::Parse(text, "broken.json");
        FAIL() << "accepted";
    } catch (const ClientSettings::Error& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("Settings file broken.json: not valid JSON at line 3"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("after field \"serverConfig.AppKey\""), std::string::npos)
            << message;
        EXPECT_EQ(message.find(kAppKey), std::string::npos) << message;
    }
    // This is valid JSON, but settings need an object at the top. The empty text below it is not
    // JSON at all; both end in the same error type.
    EXPECT_THROW(ClientSettings::Parse("[1, 2]", "array.json"), ClientSettings::Error);
    EXPECT_THROW(ClientSettings::Parse("", "empty.json"), ClientSettings::Error);
}

TEST(ClientSettingsTest, AMissingFileIsAnErrorNamingIt) {
    testing_support::TempFolder folder;
    auto file = folder / "absent.json";
    try {
        ClientSettings::Load(file);
        FAIL() << "accepted";
    } catch (const ClientSettings::Error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("cannot be read"), std::string::npos) << e.what();
    }
}

// Whether loading `file` fails with a message naming it and saying `why`; a load that hangs
// (a FIFO without a writer) is unblocked and reported.
void expectUnreadable(const std::filesystem::path& file, const std::string& why) {
    // The load runs on its own thread so that the test can stop waiting for it. The error is
    // turned into its text there, and a load that succeeds returns "accepted", which then fails
    // the search for the expected message.
    auto load = std::async(std::launch::async, [&]() -> std::string {
        try {
            ClientSettings::Load(file);
            return "accepted";
        } catch (const ClientSettings::Error& e) {
            return e.what();
        }
    });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Opening the FIFO for writing lets a reader blocked in open go on, and closing it again
        // gives that reader the end of the file. Without this the test would hang anyway, because
        // the future of std::async waits for its thread when destroyed.
        int fd = ::open(file.c_str(), O_WRONLY);
        ::close(fd);
        load.wait();
        ADD_FAILURE() << "reading " << file << " waited for ever";
        return;
    }
    std::string message = load.get();
    EXPECT_NE(message.find("Settings file " + file.string() + ": cannot be read (" + why + ")"),
              std::string::npos)
        << message;
}

TEST(ClientSettingsTest, OnlyARegularFileOfAtMostOneMegabyteIsRead) {
    testing_support::TempFolder folder;
    auto fifo = folder / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    expectUnreadable(fifo, "not a regular file");
    expectUnreadable(folder.path(), "a folder, not a file");
    // A device that can be read without end, so a reader that trusted the end of the file to stop
    // it would never finish.
    expectUnreadable("/dev/zero", "not a regular file");

    // Exactly at the limit is read (and parsed); one byte more is refused unread.
    std::string text = minimal().dump();
    // Spaces after the closing brace are valid JSON, so padding changes the size but not the
    // content. The text must be shorter than the limit beforehand, as the unsigned subtraction
    // would wrap around otherwise.
    text += std::string(ClientSettings::kMaxFileBytes - text.size(), ' ');
    auto fits = folder / "fits.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(fits) << text;
    EXPECT_EQ(ClientSettings::Load(fits).serverConfig.AppKey, kAppKey);
    auto big = folder / "big.json";
    std::ofstream(big) << text << ' ';
    expectUnreadable(big, "larger than 1048576 bytes");
}

TEST(ClientSettingsTest, UnknownKeysAreReportedAndIgnored) {
    Json j = minimal();
    j["sandboxHots"] = "typo";
    j["serverConfig"]["AppSecret"] = "x";
    j["_comment"] = "a note for people";
    // The capture has to exist before Parse runs, since the reports are written to the log during
    // parsing.
    engine::LogCapture log;
    auto s = ClientSettings::Parse(j.dump(), "t.json");
    // A key starting with an underscore is a note and passes silently, whereas the misspelt
    // "sandboxHots" is reported by name. The last check shows that the misspelt key does not leak
    // into sandboxHost.
    EXPECT_FALSE(log.Contains("_comment"));
    EXPECT_TRUE(log.Contains("unknown field \"sandboxHots\""));
    EXPECT_TRUE(log.Contains("unknown field \"serverConfig.AppSecret\""));
    EXPECT_EQ(s.sandboxHost, "https://sandbox.example.mm");
}

TEST(ClientSettingsTest, TheCommandLineBeatsTheEnvironmentWhichBeatsTheDefault) {
    const char* saved = std::getenv("LORRA_SETTINGS");
    // The value is copied because the pointer from getenv may become invalid once the variable is
    // changed below.
    std::string keep = saved ? saved : "";
    ::unsetenv("LORRA_SETTINGS");
    EXPECT_EQ(ClientSettings::Locate(), ClientSettings::DefaultFile());
    ::setenv("LORRA_SETTINGS", "/env/settings.json", 1);
    EXPECT_EQ(ClientSettings::Locate(), "/env/settings.json");
    // The variable is still set at this point, so the result shows that the argument wins over it.
    EXPECT_EQ(ClientSettings::Locate("/cli/settings.json"), "/cli/settings.json");
    // Puts the environment back for later tests. The pointer is tested rather than the copy, so a
    // variable that was set but empty is not mistaken for one that was unset.
    if (saved)
        ::setenv("LORRA_SETTINGS", keep.c_str(), 1);
    else
        ::unsetenv("LORRA_SETTINGS");

    // The first form also checks that another option and its value are passed over. The last has
    // no value after the option, which gives an empty path instead of a read past argc.
    const char* spaced[] = {"app", "--data-dir", "/d", "--settings", "/a.json"};
    const char* joined[] = {"app", "--settings=/b.json"};
    const char* none[] = {"app", "--settings"};
    EXPECT_EQ(ClientSettings::FromCommandLine(5, spaced), "/a.json");
    EXPECT_EQ(ClientSettings::FromCommandLine(2, joined), "/b.json");
    EXPECT_EQ(ClientSettings::FromCommandLine(2, none), "");
}

TEST(ClientSettingsTest, AtStartTheOptionNamesTheFileToRead) {
    testing_support::TempFolder folder;
    auto file = folder / "desk.json";
    std::ofstream(file) << complete().dump(4);
    // The string must live as long as argv, which keeps a bare pointer into it.
    std::string path = file.string();
    const char* argv[] = {"app", "--settings", path.c_str()};
    // "42" comes from the written file; the default AppID is "1", so this cannot pass by falling
    // back to defaults.
    EXPECT_EQ(ClientSettings::LoadForStart(3, argv).serverConfig.AppID, "42");
    const char* missing[] = {"app", "--settings", "/nowhere/settings.json"};
    // A file named on the command line that does not exist is an error, not a reason to start with
    // the default file.
    EXPECT_THROW(ClientSettings::LoadForStart(3, missing), ClientSettings::Error);
}

} // namespace

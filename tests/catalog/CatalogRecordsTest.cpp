// The catalog and configuration records: every field read from its object, the texts' display
// form, the requests as the server saw them, and the records' own reply handlers.
#include "catalog/Config_Links.h"
#include "catalog/VD_Application.h"
#include "catalog/VD_AudioContent.h"
#include "catalog/VD_AudioGroup.h"
#include "catalog/VD_Configuration.h"
#include "catalog/VD_Setting.h"
#include "catalog/VD_VideoContent.h"
#include "catalog/VD_VideoGroup.h"
#include "client/VD_Utility.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"
#include "tests/client/ClientHttpFixture.h"
#include "text/Quorin.h"
#include "text/VD_CodeConverter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using client_test::ClientHttpFixture;
using client_test::Seen;
using Json = nlohmann::ordered_json;

// "ကလေး" and "သီချင်း", Unicode Myanmar.
const std::string kChild = "\xE1\x80\x80\xE1\x80\x9C\xE1\x80\xB1\xE1\x80\xB8";
const std::string kSong = "\xE1\x80\x9E\xE1\x80\xAE\xE1\x80\x81\xE1\x80\xBB\xE1\x80\x84"
                          "\xE1\x80\xBA\xE1\x80\xB8";

// The form ProcessTexts is expected to give. The localised title is compared with a last argument
// of true instead, so this helper does not fit there.
std::string Display(const std::string& text) {
    return Sorvane::Quorin::processText(text, Sorvane::Quorin::TEXT_UNICODE, true, false);
}

// The language is set before each test because some records localise their title as they are
// built, and one test below switches to Myanmar.
class CatalogRecords : public ClientHttpFixture {
protected:
    void SetUp() override {
        ClientHttpFixture::SetUp();
        PlayerProfile::Language("English");
    }
};

// The object also carries a slug, an image address and a subject with real values, so the empty
// fields at the end show that the record ignores them and not that they were absent.
TEST_F(CatalogRecords, ASongReadsEveryMemberItUses) {
    VD_AudioContent song(Json::parse(R"({
        "_id": {"$oid": "5d00bd490d9ec35214027a09"}, "index": 3, "slug": "s", "image_url": "i",
        "title": "Twinkle", "lyrics": "[00:01.00]la\n", "audio_group_id": "g-1",
        "audios": {"128kbps": "https://cdn.example/a.mp3", "64kbps": "x"},
        "subject": {"slug": "maths"}, "created_at": "2018-05-01T10:00:00Z",
        "updated_at": "2019-02-03T04:05:06Z"})"));
    EXPECT_EQ(song.my_id, "5d00bd490d9ec35214027a09");
    EXPECT_EQ(song.title, "Twinkle");
    EXPECT_EQ(song.lyrics, "[00:01.00]la\n");
    EXPECT_EQ(song.audio_group_id, "g-1");
    EXPECT_EQ(VD_Utility::ParseString(song.audios, "128kbps"), "https://cdn.example/a.mp3");
    // The expected dates go through the same parser as the record's, so this checks which member
    // feeds which field, not the parsing itself.
    EXPECT_EQ(*song.created_at, *VD_Utility::TryParseDate("2018-05-01T10:00:00Z"));
    EXPECT_EQ(*song.updated_at, *VD_Utility::TryParseDate("2019-02-03T04:05:06Z"));
    // Members the record does not read stay at their initial values.
    EXPECT_EQ(song.slug, "");
    EXPECT_EQ(song.image_url, "");
    EXPECT_EQ(song.subject.slug, "");
    EXPECT_EQ(song.chapter.slug, "");
}

// A missing "audios" becomes an empty object and not null, so looking up a bit rate gives an empty
// address. The id is a plain string here, which is accepted as well as the "$oid" form.
TEST_F(CatalogRecords, ASongWithoutAudiosHasNoAddress) {
    VD_AudioContent song(Json::parse(R"({"_id": "s-1", "title": "T"})"));
    EXPECT_TRUE(song.audios.is_object());
    EXPECT_TRUE(song.audios.empty());
    EXPECT_EQ(VD_Utility::ParseString(song.audios, "128kbps"), "");
    EXPECT_EQ(song.my_id, "s-1");
}

// A title object is kept as its compact JSON text, members in their given order, while the
// localised title holds the text of one language. That choice is made when the record is built, so
// the second record is created after the switch to Myanmar.
TEST_F(CatalogRecords, ATitleGivenPerLanguageIsKeptAsItsTextAndLocalised) {
    const Json data = {{"title", {{"en", "Hello"}, {"mm", kChild}}}};
    VD_AudioContent english(data);
    EXPECT_EQ(english.title, R"({"en":"Hello","mm":")" + kChild + "\"}");
    EXPECT_EQ(english.localised_title, "Hello");
    PlayerProfile::Language("Myanmar");
    VD_AudioContent myanmar(data);
    EXPECT_EQ(myanmar.localised_title,
              Sorvane::Quorin::processText(kChild, Sorvane::Quorin::TEXT_UNICODE, true, true));
}

TEST_F(CatalogRecords, MistypedOrMissingMembersReadAsDefaults) {
    // Scalars of the wrong type turn into text where a text is expected: 12 reads as "12" and true
    // as "true", while null gives an empty string. A text in place of the audios object gives an
    // empty object.
    VD_AudioContent song(Json::parse(
        R"({"title": null, "lyrics": 12, "audio_group_id": true, "audios": "not an object"})"));
    EXPECT_EQ(song.title, "");
    EXPECT_EQ(song.lyrics, "12");
    EXPECT_EQ(song.audio_group_id, "true");
    EXPECT_TRUE(song.audios.empty());
    // Here the whole record is an array instead of an object; building it must still succeed and
    // leave the fields empty.
    VD_VideoContent video(Json::array({1, 2}));
    EXPECT_EQ(video.title, "");
    EXPECT_TRUE(video.images.empty());
    EXPECT_EQ(video.my_id, "");
}

TEST_F(CatalogRecords, GroupsReadTitleDescriptionAndSlug) {
    const Json data = {{"_id", {{"$oid", "g-1"}}},
                       {"title", "Songs"},
                       {"description", "All songs"},
                       {"slug", "songs"}};
    VD_AudioGroup audio(data);
    VD_VideoGroup video(data);
    // Both records are viewed through their common base, so one set of checks covers the two. The
    // casts give the list a single pointer type, which the loop needs.
    for (const VD_CatalogGroup* g :
         {static_cast<VD_CatalogGroup*>(&audio), static_cast<VD_CatalogGroup*>(&video)}) {
        EXPECT_EQ(g->my_id, "g-1");
        EXPECT_EQ(g->title, "Songs");
        EXPECT_EQ(g->description, "All songs");
        EXPECT_EQ(g->slug, "songs");
    }
}

TEST_F(CatalogRecords, AVideoReadsEveryMemberItUses) {
    VD_VideoContent video(Json::parse(R"({
        "_id": {"$oid": "v-1"}, "title": "Ants", "description": "About ants",
        "video_group_id": "vg-1", "url": "https://cdn.example/v.mp4",
        "youtube_link": "https://video.example/w", "slug": "ants",
        "images": {"banner_url_300": "https://cdn.example/b.png", "icon": "i"}})"));
    EXPECT_EQ(video.my_id, "v-1");
    EXPECT_EQ(video.title, "Ants");
    EXPECT_EQ(video.description, "About ants");
    EXPECT_EQ(video.video_group_id, "vg-1");
    EXPECT_EQ(video.url, "https://cdn.example/v.mp4");
    EXPECT_EQ(video.youtube_link, "https://video.example/w");
    // The picture's address is taken from "banner_url_300" inside "images", while the other images
    // stay reachable through the object itself.
    EXPECT_EQ(video.image_url, "https://cdn.example/b.png");
    EXPECT_EQ(VD_Utility::ParseString(video.images, "icon"), "i");
    // The slug "ants" is in the object but a video does not read it, unlike a group.
    EXPECT_EQ(video.slug, "");

    // Without a banner the address stays empty: the icon is not used in its place.
    VD_VideoContent noBanner(Json::parse(R"({"images": {"icon": "i"}})"));
    EXPECT_EQ(noBanner.image_url, "");
}

// Which texts each record shows in display form.
struct Shaping {
    const char* name;
    // Builds a fresh record from the data, runs ProcessTexts the given number of times and returns
    // the watched fields by name. With 0 times it returns the texts as they were read.
    std::function<std::map<std::string, std::string>(const Json&, int times)> shaped;
    std::vector<std::string> changed; // the fields put into display form
};

// Turns a table of names and member pointers into the function that Shaping holds, so one test
// body serves four record types. The table is captured by value because the returned function
// outlives this call. Fields inherited from a base class work too, since a pointer to a base's
// member converts to one of R.
template <class R>
std::function<std::map<std::string, std::string>(const Json&, int)>
Shaped(std::map<std::string, std::string R::*> fields) {
    return [fields](const Json& data, int times) {
        R record(data);
        for (int i = 0; i < times; ++i) record.ProcessTexts();
        std::map<std::string, std::string> out;
        for (const auto& [name, member] : fields) out[name] = record.*member;
        return out;
    };
}

class DisplayForm : public CatalogRecords, public ::testing::WithParamInterface<Shaping> {};

// Three separate records get zero, one and two passes. The second pass meets text already in
// display form and must leave it as it is, so that calling ProcessTexts again on a record does no
// harm.
TEST_P(DisplayForm, ShapesItsTextsOnceAndLeavesShapedTextsAlone) {
    const Json data = {{"title", kSong}, {"lyrics", kChild}, {"description", kChild}};
    auto raw = GetParam().shaped(data, 0);
    auto once = GetParam().shaped(data, 1);
    auto twice = GetParam().shaped(data, 2);
    EXPECT_EQ(once, twice);
    for (const auto& [name, value] : raw) {
        // A field missing from the changed list must come out exactly as it was read, so shaping
        // too much fails just as shaping too little does.
        const bool shaped = std::count(GetParam().changed.begin(), GetParam().changed.end(), name);
        EXPECT_EQ(once[name], shaped ? Display(value) : value) << name;
        if (shaped) {
            // Guards the comparison above: if the display form equalled the input, that check
            // would pass with no shaping done at all.
            EXPECT_NE(once[name], value) << name;
        }
    }
}

// For both kinds of group only the title is shaped, and the description is watched to show that it
// stays raw. A video's description, in contrast, is shaped along with its title. The names become
// part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, DisplayForm,
    ::testing::Values(Shaping{"AudioGroup",
                              Shaped<VD_AudioGroup>({{"title", &VD_AudioGroup::title},
                                                     {"description", &VD_AudioGroup::description}}),
                              {"title"}},
                      Shaping{"AudioContent",
                              Shaped<VD_AudioContent>({{"title", &VD_AudioContent::title},
                                                       {"lyrics", &VD_AudioContent::lyrics}}),
                              {"title", "lyrics"}},
                      Shaping{"VideoGroup",
                              Shaped<VD_VideoGroup>({{"title", &VD_VideoGroup::title},
                                                     {"description", &VD_VideoGroup::description}}),
                              {"title"}},
                      Shaping{
                          "VideoContent",
                          Shaped<VD_VideoContent>({{"title", &VD_VideoContent::title},
                                                   {"description", &VD_VideoContent::description}}),
                          {"title", "description"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogRecords, AnApplicationReadsVersionsLinksAndTextsWithTheirZawgyiForm) {
    // The raw string is closed and reopened around the Myanmar texts so that their UTF-8 bytes go
    // into the JSON unescaped. The numbers come partly as JSON numbers and partly as text, such as
    // "2.25" and "8", and both forms must be read.
    VD_Application app(Json::parse(R"({
        "_id": {"$oid": "a-1"}, "app_id": "app-17", "app_key": "k", "app_secret": "s",
        "version": 1.5, "version_ios": "2.25", "bundle_code_android": 7,
        "bundle_code_android_int": "8", "bundle_code_ios": 9,
        "title": {"en": "Lorra", "mm": ")" +
                                   kSong + R"("},
        "desc_short": {"en": "Short"}, "desc_long": {"mm": ")" +
                                   kChild + R"("},
        "store_links": {"playstore": "https://store.example/p", "appstore": "https://store.example/a",
                        "windows_universal": "https://store.example/w", "direct_apk": "https://dl.example/x.apk"},
        "released_date": "2020-01-02T00:00:00Z", "updated_at": "2021-03-04T00:00:00Z"})"));
    EXPECT_EQ(app.my_id, "a-1");
    EXPECT_EQ(app.app_id, "app-17");
    EXPECT_EQ(app.app_key, "k");
    EXPECT_EQ(app.app_secret, "s");
    EXPECT_FLOAT_EQ(app.version, 1.5f);
    EXPECT_FLOAT_EQ(app.version_ios, 2.25f);
    EXPECT_EQ(app.bundle_code_android, 7);
    // The general bundle code follows the Android one, 7, and not the iOS one, 9.
    EXPECT_EQ(app.bundle_code, 7);
    EXPECT_EQ(app.bundle_code_android_int, 8);
    EXPECT_EQ(app.bundle_code_ios, 9);
    EXPECT_EQ(app.title_en(), "Lorra");
    // The Myanmar title comes back converted to Zawgyi, not as the Unicode text in the reply. The
    // check after it makes sure that the conversion really changes this text.
    EXPECT_EQ(app.title_mm(), VD_CodeConverter::ConvertUnicodeToZawgyi(kSong));
    EXPECT_NE(app.title_mm(), kSong);
    // The "zawgyi" member is added only where there is a Myanmar text to convert: the short
    // description has English alone and gets none, the long one has "mm" and gets it.
    EXPECT_FALSE(app.desc_short.contains("zawgyi"));
    EXPECT_EQ(VD_Utility::ParseString(app.desc_long, "zawgyi"),
              VD_CodeConverter::ConvertUnicodeToZawgyi(kChild));
    EXPECT_EQ(app.link_playstore(), "https://store.example/p");
    // Of the four links in the object, the download link is the Play Store one.
    EXPECT_EQ(app.GetDownloadLink(), "https://store.example/p");
    EXPECT_EQ(app.link_appstore(), "https://store.example/a");
    EXPECT_EQ(app.link_windows_universal(), "https://store.example/w");
    EXPECT_EQ(app.link_direct_apk(), "https://dl.example/x.apk");
    EXPECT_EQ(*app.released_date, *VD_Utility::TryParseDate("2020-01-02T00:00:00Z"));
    EXPECT_EQ(*app.updated_at, *VD_Utility::TryParseDate("2021-03-04T00:00:00Z"));
}

TEST_F(CatalogRecords, AnApplicationsOutOfRangeOrMistypedNumbersReadAsZero) {
    // 4294967296 is 2 to the power 32, too large for a 32-bit integer. The fraction 1.5 is not cut
    // down to 1 but reads as 0, and so does the word "new" as a version. Store links that are not
    // an object leave the download link empty.
    VD_Application app(Json::parse(R"({"bundle_code_android": 4294967296,
        "bundle_code_ios": 1.5, "version": "new", "store_links": "none"})"));
    EXPECT_EQ(app.bundle_code, 0);
    EXPECT_EQ(app.bundle_code_ios, 0);
    EXPECT_EQ(app.version, 0.0f);
    EXPECT_EQ(app.GetDownloadLink(), "");
    EXPECT_EQ(app.title_mm(), "");
}

// Configurations and settings are built from a VD_Table, not from the ordered JSON used for songs
// and videos. The setting's nested data must stay reachable by key.
TEST_F(CatalogRecords, AConfigurationReadsItsTable) {
    VD_Setting setting(VD_Table::parse(R"({"_id": {"$oid": "c-1"}, "type": "settings",
        "slug": "global-settings", "data": {"cdn_settings": {"base_url": "b"}},
        "created_at": "2020-01-02T00:00:00Z", "updated_at": "2021-03-04T00:00:00Z"})"));
    EXPECT_EQ(setting.my_id, "c-1");
    EXPECT_EQ(setting.type, "settings");
    EXPECT_EQ(setting.slug, "global-settings");
    EXPECT_EQ(setting.data["cdn_settings"]["base_url"], "b");
    EXPECT_EQ(*setting.created_at, *VD_Utility::TryParseDate("2020-01-02T00:00:00Z"));
    EXPECT_EQ(*setting.updated_at, *VD_Utility::TryParseDate("2021-03-04T00:00:00Z"));
    // Wrong types are treated more strictly than in a song: the number 5 as a type gives an empty
    // string, where a song's lyrics of 12 became "12". Data that is not an object ends up empty.
    VD_Configuration broken(VD_Table::parse(R"({"data": "x", "type": 5})"));
    EXPECT_TRUE(broken.data.empty());
    EXPECT_EQ(broken.type, "");
}

// Every request: its path and its own fields, after the application fields.
struct RequestCase {
    const char* name;
    // Takes the callback as an argument so that the test can pass in its own and wait for the
    // reply, while each case fixes the remaining arguments.
    std::function<void(VD_Resource::Callback)> send;
    const char* path;
    std::map<std::string, std::string> fields;
};

// What a list request sends when called with "index", 1, 0 and 120; the numbers arrive as text in
// the query.
const std::map<std::string, std::string> kPage = {
    {"order_by", "index"}, {"order", "1"}, {"page_index", "0"}, {"count_per_page", "120"}};

class CatalogRequests : public CatalogRecords, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(CatalogRequests, ReachTheServerWithTheirFields) {
    // Set before sending, because the request has to carry this token among its application
    // fields.
    VD_Profile::AccessToken("tok-1");
    Outcome out;
    GetParam().send(Keep(out));
    // Waits for the reply to reach the callback, by which time the server has recorded the request
    // that Last returns.
    ASSERT_TRUE(RunUntil([&] { return out.calls == 1; }));
    Seen s = Last();
    EXPECT_EQ(s.method, "GET");
    EXPECT_EQ(s.path, GetParam().path);
    EXPECT_EQ(s.param("app_id"), "app-17");
    EXPECT_EQ(s.param("app_key"), "APPKEY-9f8e7d");
    EXPECT_EQ(s.param("secret_code"), "SECRET-code-42");
    EXPECT_EQ(s.param("access_token"), "tok-1");
    EXPECT_EQ(s.param("platform"), "android");
    // The time differs from run to run, so only its presence is checked.
    EXPECT_NE(s.param("timestamp"), "<absent>");
    for (const auto& [name, value] : GetParam().fields) {
        EXPECT_EQ(s.param(name), value) << name;
        // The application fields come first, then the request's own.
        EXPECT_LT(s.target.find("bundle_code="), s.target.find(name + "=")) << name;
    }
}

// The song list is asked for with values unlike those of the other lists ("title", -1, 2, 30), so
// arguments passed on in the wrong order would show. The two GetQuestionDetails calls differ in
// the field that carries the id, audio_content_id or video_content_id. The application request has
// no fields of its own, so its loop over them runs zero times.
INSTANTIATE_TEST_SUITE_P(
    Operations, CatalogRequests,
    ::testing::Values(
        RequestCase{"AudioGroups",
                    [](auto cb) { VD_AudioGroup::GetAudioGroups("index", 1, 0, 120, cb); },
                    "/audio_groups", kPage},
        RequestCase{"AudioGroupDetails",
                    [](auto cb) { VD_AudioGroup::GetAudioGroupDetails("g-1", cb); },
                    "/audio_group",
                    {{"audio_group_id", "g-1"}}},
        RequestCase{"AudioContents",
                    [](auto cb) { VD_AudioContent::GetAudioContents("title", -1, 2, 30, cb); },
                    "/audio_contents",
                    {{"order_by", "title"},
                     {"order", "-1"},
                     {"page_index", "2"},
                     {"count_per_page", "30"}}},
        RequestCase{"AudioContentDetails",
                    [](auto cb) { VD_AudioContent::GetQuestionDetails("s-1", cb); },
                    "/audio_content",
                    {{"audio_content_id", "s-1"}}},
        RequestCase{"VideoGroups",
                    [](auto cb) { VD_VideoGroup::GetVideoGroups("index", 1, 0, 120, cb); },
                    "/video_groups", kPage},
        RequestCase{"VideoGroupDetails",
                    [](auto cb) { VD_VideoGroup::GetVideoGroupDetails("vg-1", cb); },
                    "/video_group",
                    {{"video_group_id", "vg-1"}}},
        RequestCase{"VideoContents",
                    [](auto cb) { VD_VideoContent::GetVideoContents("index", 1, 0, 120, cb); },
                    "/video_contents", kPage},
        RequestCase{"VideoContentDetails",
                    [](auto cb) { VD_VideoContent::GetQuestionDetails("v-1", cb); },
                    "/video_content",
                    {{"video_content_id", "v-1"}}},
        RequestCase{"Configuration",
                    [](auto cb) { VD_Configuration::GetConfiguration("game", cb); },
                    "/configurations",
                    {{"slug", "game"}}},
        RequestCase{"Settings",
                    [](auto cb) { VD_Setting::GetSettings("global-settings", cb); },
                    "/settings",
                    {{"slug", "global-settings"}}},
        RequestCase{"Application",
                    [](auto cb) { VD_Application::GetApplicationInfo(cb); },
                    "/applications",
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogRecords, WithoutACallbackAConfigurationReplyIsKeptInTheProfile) {
    RespondWith(R"({"code":200,"message":{"slug":"game","data":{"bonus_credits":5}}})");
    // With no callback the record's own handling takes the reply, and only the "data" part is
    // stored, as compact JSON without the slug or the code.
    VD_Configuration::GetConfiguration("game", nullptr);
    ASSERT_TRUE(RunUntil([] { return !VD_Profile::Configuration().empty(); }));
    EXPECT_EQ(VD_Profile::Configuration(), R"({"bonus_credits":5})");

    RespondWith(R"({"code":200,"message":{"slug":"s","data":{"cdn_settings":{}}}})");
    VD_Setting::GetSettings("s", nullptr);
    // A setting goes into the same profile entry as a configuration. The entry is already filled
    // at this point, so the wait is for a changed value and not for a non-empty one.
    ASSERT_TRUE(RunUntil([] { return VD_Profile::Configuration() != R"({"bonus_credits":5})"; }));
    EXPECT_EQ(VD_Profile::Configuration(), R"({"cdn_settings":{}})");
}

TEST_F(CatalogRecords, AConfigurationRefusalKeepsNothing) {
    RespondWith(R"({"code":404,"message":"No configuration with this slug"})");
    Outcome out;
    // Passing a callback means the record's handler has to be called by hand. It runs before Keep
    // counts the call, so once the count is 1 the refusal has been handled and the profile can be
    // checked.
    VD_Configuration::GetConfiguration("nope", [&](const engine::HttpResult& r) {
        VD_Configuration().callBackInfo(r);
        return Keep(out)(r);
    });
    ASSERT_TRUE(RunUntil([&] { return out.calls == 1; }));
    EXPECT_EQ(VD_Profile::Configuration(), "");
}

TEST_F(CatalogRecords, TheApplicationsReplyBecomesTheRecord) {
    RespondWith(R"({"code":200,"message":{"app_id":"app-17","bundle_code_android":12,
        "store_links":{"playstore":"https://store.example/p"}}})");
    // Declared outside the callback, which fills it through a reference: the record has to live
    // until the reply has arrived.
    VD_Application app;
    Outcome out;
    VD_Application::GetApplicationInfo([&](const engine::HttpResult& r) {
        app.callBackInfo(r);
        return Keep(out)(r);
    });
    ASSERT_TRUE(RunUntil([&] { return out.calls == 1; }));
    EXPECT_EQ(app.app_id, "app-17");
    EXPECT_EQ(app.bundle_code, 12);
    EXPECT_EQ(app.GetDownloadLink(), "https://store.example/p");
}

TEST_F(CatalogRecords, ADetailReplyReadsAsOneSong) {
    RespondWith(R"({"code":200,"message":{"_id":{"$oid":"s-9"},"title":"Nine"}})");
    Outcome out;
    VD_AudioContent::GetQuestionDetails("s-9", Keep(out));
    ASSERT_TRUE(RunUntil([&] { return out.calls == 1; }));
    // Starts at 0 so that the 200 below can only come from LoadJData, which hands back the reply's
    // message and sets the code through this argument. The message of a detail reply is one
    // object, so it goes straight into the record.
    int code = 0;
    VD_AudioContent song(VD_Resource::LoadJData(out.text, code));
    EXPECT_EQ(code, 200);
    EXPECT_EQ(song.my_id, "s-9");
    EXPECT_EQ(song.title, "Nine");
}

// The store page: the edition for Myanmar where the network country is "mm".
class StoreLink : public CatalogRecords,
                  public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// Both store addresses are configured and differ, so the result shows which was picked: the locale
// "mm" gives the one ending in "pm", "th" the one ending in "p". The direct link is the same for
// both countries.
TEST_P(StoreLink, FollowsTheNetworkCountry) {
    config->linksConfig.AppStoreLink_Playstore = "https://store.example/p";
    config->linksConfig.AppStoreLink_PlaystoreM = "https://store.example/pm";
    config->linksConfig.DirectLink = "https://dl.example/a.apk";
    VD_NativeWrapper::Fallbacks fallbacks;
    fallbacks.locale = GetParam().first;
    VD_NativeWrapper::SetFallbacks(fallbacks);
    EXPECT_EQ(Config_Links::GetStoreLink(), GetParam().second);
    EXPECT_EQ(Config_Links::DirectLink(), "https://dl.example/a.apk");
    // This link is left out of the settings above and reads as an empty string.
    EXPECT_EQ(Config_Links::AppStoreLink_Dingastore(), "");
}

// "th" stands for a country other than Myanmar, which gets the ordinary store page. The country
// codes also serve as the test names.
INSTANTIATE_TEST_SUITE_P(Countries, StoreLink,
                         ::testing::Values(std::pair{"mm", "https://store.example/pm"},
                                           std::pair{"th", "https://store.example/p"}),
                         [](const auto& info) { return std::string(info.param.first); });

} // namespace

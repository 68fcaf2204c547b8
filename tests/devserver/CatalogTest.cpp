/*
 * Checks what the server serves from its content: catalog lists and single records, settings,
 * adverts, shares and downloadable items, and how that content is replaced at a restart. Requests
 * mostly start from one set of paging fields, to which With adds or replaces entries for the case
 * at hand. Replies carry their data under "message" and each record's id under "_id" and "$oid".
 * Ids read from a list are fed back to the detail and player paths, so those tests depend on the
 * order of their calls.
 */
#include "tests/devserver/ServerFixture.h"

namespace devserver_test {
namespace {

// The paging fields that list requests share, as text because they travel as form fields. Pages
// count from zero, and 120 per page is far more than the test lists hold, so one page shows
// everything.
const Form kPage = {
    {"order_by", "index"}, {"order", "1"}, {"page_index", "0"}, {"count_per_page", "120"}};

TEST_F(ServerTest, CatalogListsComeInIndexOrderWithCompleteAudioAddresses) {
    auto groups = Body(GetApp("/audio_groups", kPage));
    ASSERT_EQ(groups["code"], 200);
    ASSERT_EQ(groups["message"].size(), 3u);
    EXPECT_EQ(groups["message"][0]["_id"]["$oid"], kSongsGroup);
    EXPECT_EQ(groups["message"][1]["_id"]["$oid"], kPoemsGroup);
    EXPECT_EQ(groups["message"][0]["title"], "သီချင်းများ");

    auto songs = Body(GetApp("/audio_contents", kPage));
    // The refused song is dropped by itself; the rest of the catalog still loads.
    ASSERT_EQ(songs["message"].size(), 2u) << "the song with an escaping file name was refused";
    EXPECT_EQ(songs["message"][0]["_id"]["$oid"], kSongA);
    EXPECT_EQ(songs["message"][0]["audio_group_id"], kSongsGroup);
    // The server builds a full address from the base the client used plus the path of the media
    // file.
    std::string url = songs["message"][0]["audios"]["128kbps"];
    EXPECT_EQ(url, client_->Base() + "/media/songs/song-a.mp3");
    EXPECT_NE(songs["message"][0]["lyrics"].get<std::string>().find("[00:00.5]"),
              std::string::npos);

    // The address follows the host the client used.
    auto other = client_->Get("/audio_contents?" + TestClient::Query(With(AppFields(), kPage)),
                              {{"Host", "10.0.2.2:" + std::to_string(port_)}});
    EXPECT_EQ(Body(other)["message"][0]["audios"]["128kbps"],
              "http://10.0.2.2:" + std::to_string(port_) + "/media/songs/song-a.mp3");

    // An order of -1 turns the list round, so the second song comes first.
    auto reversed = Body(GetApp("/audio_contents", With(kPage, {{"order", "-1"}})));
    EXPECT_EQ(reversed["message"][0]["_id"]["$oid"], kSongB);
    // With one record per page, page 1 skips 1 x 1 = 1 record and shows the second song.
    auto paged = Body(
        GetApp("/audio_contents", With(kPage, {{"page_index", "1"}, {"count_per_page", "1"}})));
    ASSERT_EQ(paged["message"].size(), 1u);
    EXPECT_EQ(paged["message"][0]["_id"]["$oid"], kSongB);
    // A kind with no records answers with an empty array, so a client can loop over it without a
    // special case.
    EXPECT_EQ(Body(GetApp("/video_groups", kPage))["message"], Json::array());
}

// One spoiled list parameter: the field to change and its new value. A null value means the field
// is removed from the request.
struct ListCase {
    const char* name;
    const char* field;
    const char* value;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class CatalogParamsTest : public ServerTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CatalogParamsTest, BadListParametersAreRefused) {
    // Starts from a copy of the valid paging form and changes a single field, so a 400 can only
    // come from that field.
    Form form = kPage;
    if (GetParam().value)
        form[GetParam().field] = GetParam().value;
    else
        form.erase(GetParam().field);
    auto r = GetApp("/audio_contents", form);
    EXPECT_EQ(Code(r), 400) << r.body;
}

// The sort field must be one the server knows, so both the SQL text and the plain unknown name
// "price" are refused. The order takes 1 or -1, as used above, but not 0 or "asc". A page before
// the first and a page of no records are refused, and so is a request without a sort field.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogParamsTest,
    ::testing::Values(ListCase{"SqlInOrderBy", "order_by", "index; DROP TABLE catalog"},
                      ListCase{"UnknownOrderBy", "order_by", "price"},
                      ListCase{"OrderZero", "order", "0"}, ListCase{"OrderText", "order", "asc"},
                      ListCase{"NegativePage", "page_index", "-1"},
                      ListCase{"ZeroPerPage", "count_per_page", "0"},
                      ListCase{"NoOrderBy", "order_by", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, DetailPathsFindOneRecordOrAnswer404) {
    auto song = Body(GetApp("/audio_content", {{"audio_content_id", kSongB}}));
    EXPECT_EQ(song["message"]["title"], "ခွေးလေး");
    EXPECT_EQ(Body(GetApp("/audio_group", {{"audio_group_id", kEnglishGroup}}))["message"]["slug"],
              "english-songs");
    // An id that matches no record gives 404, whether or not it looks like an id. Leaving out the
    // parameter gives 400 instead.
    EXPECT_EQ(Code(GetApp("/audio_content", {{"audio_content_id", "6000000000000000000000a3"}})),
              404);
    EXPECT_EQ(Code(GetApp("/video_content", {{"video_content_id", "x"}})), 404);
    EXPECT_EQ(Code(GetApp("/audio_content", {})), 400);
}

TEST_F(ServerTest, ConfigurationsSettingsAndApplicationCarryTheirData) {
    auto game = Body(GetApp("/configurations", {{"slug", "game"}}));
    // The configuration repeats the bonus that registration grants, so both must come from the
    // same setting.
    EXPECT_EQ(game["message"]["data"]["configs"]["bonus_credits"], settings_.bonusCredits);
    EXPECT_TRUE(game["message"]["data"]["customer_service_numbers"].is_array());
    auto global = Body(GetApp("/settings", {{"slug", "global-settings"}}));
    EXPECT_TRUE(global["message"]["data"]["cdn_settings"].is_object());
    EXPECT_EQ(Code(GetApp("/settings", {{"slug", "nothing"}})), 404);
    auto app = Body(GetApp("/applications"))["message"];
    EXPECT_EQ(app["app_id"], settings_.appId);
    EXPECT_EQ(app["app_secret"], "") << "the secret never leaves the server";
    auto check =
        Body(GetApp("/combination/check_application", {{"hours_difference_daily_bonus", "18"},
                                                       {"hours_difference_hourly_bonus", "2"},
                                                       {"hours_difference_daily_quest", "18"},
                                                       {"country_code", "all"}}));
    EXPECT_EQ(check["code"], 200);
    EXPECT_EQ(check["application"]["bundle_code_android"], 1);
    // The country alone is not enough; the call above succeeds because it also sends the three
    // hour differences.
    EXPECT_EQ(Code(GetApp("/combination/check_application", {{"country_code", "all"}})), 400);
}

TEST_F(ServerTest, AdvertsNeedTheCampaignAndCountViewsAndClicks) {
    // The list of adverts asks for the campaign's id and key together; the right id with a wrong
    // key is refused with 403.
    Form campaign = {{"campaign_id", settings_.campaignId},
                     {"campaign_key", settings_.campaignKey}};
    auto ads = Body(GetApp("/advertisements/all", campaign));
    ASSERT_EQ(ads["message"].size(), 1u);
    EXPECT_EQ(ads["message"][0]["images"]["icon_url_300"],
              client_->Base() + "/media/cards/card.png");
    EXPECT_EQ(Code(GetApp("/advertisements/all",
                          {{"campaign_id", settings_.campaignId}, {"campaign_key", "x"}})),
              403);

    // The count given is added to the stored one: 0 + 2 = 2, with a single request.
    auto r =
        PostApp("/advertisements/increase_view_count", {{"_id", kAdvert}, {"count_to_add", "2"}});
    EXPECT_EQ(Body(r)["message"]["view_count"], 2);
    // The id may come as the JSON text of the id object.
    r = PostApp("/advertisements/increase_click_count",
                {{"_id", std::string(R"({"$oid":")") + kAdvert + "\"}"},
                 {"campaign_id", settings_.campaignMongoId},
                 {"count_to_add", "1"}});
    EXPECT_EQ(Body(r)["message"]["click_count"], 1) << r.body;
    EXPECT_EQ(Code(PostApp("/advertisements/increase_click_count",
                           {{"_id", kAdvert}, {"campaign_id", "other"}, {"count_to_add", "1"}})),
              403);
    // Three ways to fail: an empty id and a count of zero are bad requests, 400, while a filled-in
    // id that no advert has is 404.
    EXPECT_EQ(
        Code(PostApp("/advertisements/increase_view_count", {{"_id", ""}, {"count_to_add", "1"}})),
        400);
    EXPECT_EQ(Code(PostApp("/advertisements/increase_view_count",
                           {{"_id", kAdvert}, {"count_to_add", "0"}})),
              400);
    EXPECT_EQ(Code(PostApp("/advertisements/increase_view_count",
                           {{"_id", "6000000000000000000000ff"}, {"count_to_add", "1"}})),
              404);
    // The interstitial paths name the advert by advertisement_id and take no count; each call adds
    // one. Their totals are kept apart from the ordinary view count, which already stands at 2.
    PostApp("/advertisements/increase_interstitial_view_count", {{"advertisement_id", kAdvert}});
    r = PostApp("/advertisements/increase_interstitial_click_count",
                {{"advertisement_id", kAdvert}});
    EXPECT_EQ(Body(r)["message"]["interstitial_view_count"], 1);
    EXPECT_EQ(Body(r)["message"]["interstitial_click_count"], 1);
}

TEST_F(ServerTest, SharesDownloadablesAndEducationPaths) {
    auto shares = Body(GetApp("/facebook_shares", kPage))["message"];
    ASSERT_EQ(shares.size(), 1u);
    // The id is taken from the list reply and then used for the detail and the link page.
    std::string id = shares[0]["_id"]["$oid"];
    EXPECT_EQ(Body(GetApp("/facebook_share", {{"facebook_share_id", id}}))["message"]["title"],
              "Sing <along>");
    // This page is HTML, so the title "Sing <along>" must appear with its angle brackets escaped.
    auto link = client_->Get("/applink/facebook_shares?app_id=" + settings_.appId + "&app_key=" +
                             settings_.appKey + "&facebook_share_id=" + id + "&random_seed=1");
    EXPECT_EQ(link.status, 200);
    EXPECT_NE(link.body.find("Sing &lt;along&gt;"), std::string::npos);
    // With wrong application fields the HTTP status is still 200, and the refusal, 403, is only in
    // the body. The same request is made twice to check each of them.
    EXPECT_EQ(
        client_->Get("/applink/facebook_shares?app_id=x&app_key=y&facebook_share_id=" + id).status,
        200);
    EXPECT_EQ(
        Code(client_->Get("/applink/facebook_shares?app_id=x&app_key=y&facebook_share_id=" + id)),
        403);

    // Needed for the player paths below, whose lists belong to one account; the general list is
    // read without a token.
    std::string token = Register("dl@example.com");
    Form page = With(kPage, {{"type", "letter_card"}});
    auto all = Body(GetApp("/v1.1/downloadable_contents", page))["message"];
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["content_urls"]["android"], client_->Base() + "/media/cards/card.png");
    std::string content = all[0]["_id"]["$oid"];
    // The type field filters the list, so asking for videos leaves out the one letter card.
    EXPECT_EQ(
        Body(GetApp("/v1.1/downloadable_contents", With(kPage, {{"type", "video"}})))["message"]
            .size(),
        0u);
    // Adding an item answers with the player's resulting list, so the size goes from 0 to 1 here
    // and back to 0 after the removal.
    EXPECT_EQ(Body(PostApp("/player/downloadable_contents", {{"downloadable_content_id", content}},
                           token))["message"]
                  .size(),
              1u);
    EXPECT_EQ(Body(GetApp("/player/downloadable_contents", page, token))["message"].size(), 1u);
    EXPECT_EQ(Code(PostApp("/player/downloadable_contents", {{"downloadable_content_id", "nope"}},
                           token)),
              404);
    EXPECT_EQ(Body(PostApp("/player/downloadable_content/remove",
                           {{"downloadable_content_id", content}}, token))["message"]
                  .size(),
              0u);
    // The item is already gone, so removing it again is 404 and not a silent success.
    EXPECT_EQ(Code(PostApp("/player/downloadable_content/remove",
                           {{"downloadable_content_id", content}}, token)),
              404);

    // Empty search and subject fields are accepted and simply do not narrow the request. The body
    // flag must be a word: "true" works, "1" is refused.
    Form edu = With(kPage, {{"search_string", ""},
                            {"subject_id", ""},
                            {"subject_slug", ""},
                            {"is_body_included", "true"}});
    EXPECT_EQ(Body(GetApp("/education/contents", edu))["code"], 200);
    EXPECT_EQ(Code(GetApp("/education/contents", With(edu, {{"is_body_included", "1"}}))), 400);
    EXPECT_EQ(Code(GetApp("/education/poem/details", {{"poem_id", "x"}})), 404);
    EXPECT_EQ(Body(GetApp("/notes", kPage))["code"], 200);
}

TEST_F(ServerTest, RegeneratedContentReplacesTheCatalogAndKeepsAccounts) {
    std::string token = Register("keep@example.com");
    Restart();
    EXPECT_EQ(Body(GetApp("/audio_contents", kPage))["message"].size(), 2u)
        << "unchanged content, same catalog";

    Json manifest = TestManifest();
    auto& songs = manifest["catalog"]["audio_content"];
    // Removes the first song as the manifest lists it, which is not the first by index: the song
    // left over is the one that headed the sorted list.
    songs.erase(songs.begin());
    WriteFile(root_ / "content/catalog.json", manifest.dump());
    Restart();
    auto list = Body(GetApp("/audio_contents", kPage))["message"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["_id"]["$oid"], kSongA);
    // The token was issued two restarts ago. Replacing the catalog must leave accounts and their
    // tokens alone.
    EXPECT_EQ(Code(PostApp("/user/authorize", {}, token)), 200);

    // A broken catalog file leaves the last good catalog in place.
    WriteFile(root_ / "content/catalog.json", "{\"catalog\": [");
    Restart();
    EXPECT_EQ(Body(GetApp("/audio_contents", kPage))["message"].size(), 1u);
}

} // namespace
} // namespace devserver_test

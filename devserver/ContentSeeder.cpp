/*
 * Fills the development server's store from catalog.json in the media root, a demo accounts file
 * and the settings. SeedIfNeeded drives it at start: it writes the configuration records, compares
 * a hash of the manifest with the stored stamp, and rebuilds the catalog through SeedCatalog when
 * they differ. It then adds the server's own school records, and on the first start also the demo
 * accounts. A bad catalog item or account is logged and passed over so that the others still load.
 */
#include "devserver/ContentSeeder.h"

#include "devserver/Crypto.h"
#include "devserver/EducationSeeds.h"
#include "devserver/Log.h"
#include "devserver/Validation.h"

#include <fstream>
#include <sstream>

namespace devserver {
namespace fs = std::filesystem;
namespace {

// Gives nullopt both when the file cannot be opened and when it is not JSON. The last argument of
// parse turns exceptions off, so bad input comes back as a discarded value.
std::optional<Json> ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto value = Json::parse(buffer.str(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// Kinds of the manifest and the member that names their group (sent as "group_id" filter).
struct KindInfo {
    const char* kind;
    // Null when records of this kind have no group; they are then stored with group "".
    const char* groupMember;
};
// Only kinds listed here are seeded. Another member of the manifest's catalog is ignored without
// being counted as skipped.
constexpr KindInfo kKinds[] = {
    {"audio_group", nullptr},        {"audio_content", "audio_group_id"},
    {"video_group", nullptr},        {"video_content", "video_group_id"},
    {"downloadable", "type"},        {"facebook_share", nullptr},
    {"advertisement", nullptr},      {"note", nullptr},
    {"education_content", nullptr},  {"education_definition", nullptr},
    {"education_formula", nullptr},  {"education_short_question", nullptr},
    {"education_essay", nullptr},    {"education_poem", nullptr},
    {"education_question", nullptr}, {"education_chapter", nullptr},
    {"education_glossary", nullptr},
};

} // namespace

ContentSeeder::ContentSeeder(DevStore& store, const DevSettings& settings, const MediaFiles& media)
    : store_(store), settings_(settings), media_(media) {}

// Walks arrays and objects recursively and rewrites strings in place: "media:a/b.mp3" becomes
// kBaseUrlMark followed by "/media/a/b.mp3". It stops at the first file that does not resolve,
// with `problem` set and earlier strings already rewritten, so a value that failed must not be
// stored.
bool ContentSeeder::RewriteMedia(Json& value, std::string& problem) const {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.rfind("media:", 0) != 0) return true;
        const std::string relative = text.substr(6);
        if (!media_.Resolve(relative)) {
            problem = "media file \"" + relative + "\" is missing or unsafe";
            return false;
        }
        value = std::string(kBaseUrlMark) + "/media/" + relative;
        return true;
    }
    if (value.is_structured())
        for (auto& child : value)
            if (!RewriteMedia(child, problem)) return false;
    return true;
}

SeedReport ContentSeeder::SeedCatalog(const Json& manifest) {
    SeedReport report;
    auto catalog = manifest.find("catalog");
    if (catalog == manifest.end() || !catalog->is_object()) return report;
    for (const auto& info : kKinds) {
        auto list = catalog->find(info.kind);
        if (list == catalog->end() || !list->is_array()) continue;
        int position = 0;
        for (const auto& item : *list) {
            // Counted before any check, so the number logged for a skipped item is its place in
            // the list, starting at 1.
            ++position;
            std::string problem;
            // An item that is not an object gets an empty id and goes through the same id test.
            std::string id = item.is_object() ? item.value("id", std::string()) : std::string();
            if (!IsObjectId(id)) {
                problem = "id must be 24 lower-case hex digits";
            }
            Json doc = Json::object();
            if (problem.empty()) {
                // The manifest's plain "id" is stored as an object under "_id", so the loop below
                // leaves the original member out.
                doc["_id"] = {{"$oid", id}};
                for (auto it = item.begin(); it != item.end(); ++it)
                    if (it.key() != "id") doc[it.key()] = it.value();
                if (!doc.contains("created_at")) doc["created_at"] = "2026-01-01T00:00:00Z";
                // Must come after the line that fills in created_at, because a missing updated_at
                // copies it.
                if (!doc.contains("updated_at")) doc["updated_at"] = doc["created_at"];
                // The result is not needed here: a failure leaves its text in `problem`, which is
                // tested next.
                RewriteMedia(doc, problem);
            }
            if (!problem.empty()) {
                Log::Warning(std::string("seed: skipped ") + info.kind + " #" +
                             std::to_string(position) + ": " + problem);
                ++report.skipped;
                continue;
            }
            // Without an index of its own, a record takes its place in the list counted from 0;
            // the third item gets 2, even if an earlier one was skipped.
            int index = doc.value("index", position - 1);
            std::string group =
                info.groupMember ? doc.value(info.groupMember, std::string()) : std::string();
            store_.Catalog().Put(info.kind, id, index, group, doc);
            ++report.records;
        }
    }
    return report;
}

// Builds three records from the settings and fixed values: game, settings and application.
void ContentSeeder::SeedConfigurations() {
    // The game configuration: bonus amounts, customer-service numbers and country lists.
    Json game = {{"_id", {{"$oid", "65a000000000000000000001"}}},
                 {"type", "game"},
                 {"slug", "game"},
                 {"data",
                  {{"configs",
                    {{"bonus_credits", settings_.bonusCredits},
                     {"bonus_facebook_share", 50000},
                     {"bonus_facebook_invite", 1000},
                     {"bonus_watch_audio", 100},
                     {"countries_to_allow_transfer", "mm,th,sg"}}},
                   {"game_types",
                    {{"songs", {{"title", "Songs"}}}, {"alphabets", {{"title", "Alphabets"}}}}},
                   {"customer_service_numbers", {"09 450 000 001", "09 450 000 002"}}}},
                 {"created_at", "2026-01-01T00:00:00Z"},
                 {"updated_at", "2026-01-01T00:00:00Z"}};
    store_.Catalog().PutConfig("configuration", "game", game);
    Json global = {{"_id", {{"$oid", "65a000000000000000000002"}}},
                   {"type", "settings"},
                   {"slug", settings_.configName},
                   {"data",
                    {{"cdn_settings", {{"base_url", std::string(kBaseUrlMark) + "/media"}}},
                     {"customer_service_numbers", {"09 450 000 001", "09 450 000 002"}}}},
                   {"created_at", "2026-01-01T00:00:00Z"},
                   {"updated_at", "2026-01-01T00:00:00Z"}};
    // Filed under the configured name, which is also the record's slug, so a changed name writes
    // to a different key.
    store_.Catalog().PutConfig("setting", settings_.configName, global);
    // This application's own catalog record. Its secret never leaves the server.
    Json application = {
        {"_id",
         {{"$oid", settings_.appId.size() == 24 ? settings_.appId : "65a000000000000000000003"}}},
        {"app_id", settings_.appId},
        {"app_key", settings_.appKey},
        {"app_secret", ""},
        {"version", 0.1},
        {"version_ios", 0.1},
        {"bundle_code_android", 1},
        {"bundle_code_android_int", 1},
        {"bundle_code_ios", 1},
        {"title", {{"en", "Lorra Venn"}, {"mm", "လော်ရာဗင်"}}},
        {"store_links",
         {{"playstore", std::string(kBaseUrlMark) + "/store/" + settings_.bundleId},
          {"appstore", ""},
          {"windows_universal", ""},
          {"direct_apk", ""}}},
        {"desc_short",
         {{"en", "Myanmar alphabet and songs for children"},
          {"mm", "ကလေးများအတွက် မြန်မာအက္ခရာနှင့် သီချင်းများ"}}},
        {"desc_long",
         {{"en", "Learn the Myanmar alphabet and sing along."},
          {"mm", "မြန်မာအက္ခရာများကို သင်ယူပြီး သီချင်းဆိုကြမယ်။"}}},
        {"released_date", "2026-01-01T00:00:00Z"},
        {"updated_at", "2026-01-01T00:00:00Z"}};
    // The record's "_id" is the app id when that has 24 characters, and a fixed id otherwise.
    store_.Catalog().PutConfig("application", "self", application);
}

// Returns how many accounts were made; anything but an array makes none.
int ContentSeeder::SeedAccounts(const Json& accounts) {
    int made = 0;
    if (!accounts.is_array()) return 0;
    for (const auto& a : accounts) {
        if (!a.is_object()) continue;
        Fields fields;
        for (const char* name : {"email", "username", "name", "password", "gender"})
            if (auto it = a.find(name); it != a.end() && it->is_string()) fields[name] = *it;
        // Indexing creates an empty entry when the password is missing or not a string, so that
        // case fails the same length test. The size is in bytes.
        if (fields["password"].size() < 6) {
            Log::Warning("seed: demo account without a usable password skipped");
            continue;
        }
        // The `value` calls are inside the block as well: a "banned" or "credits" member of the
        // wrong type throws, and costs only this account.
        try {
            store_.Users().CreateAccount(fields, a.value("banned", false),
                                         a.value("credits", int64_t(0)));
            ++made;
        } catch (const std::exception& e) {
            Log::Warning(std::string("seed: demo account skipped: ") + e.what());
        }
    }
    return made;
}

SeedReport ContentSeeder::SeedIfNeeded(const std::string& demoAccountsFile) {
    SeedReport report;
    // Read before the store is marked as seeded below; it selects the warning text and decides
    // whether demo accounts are made.
    const bool first = !store_.IsSeeded();
    // The server's own records follow the settings file at every start.
    SeedConfigurations();
    const fs::path manifestPath = media_.Root() / "catalog.json";
    std::ifstream in(manifestPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // A missing file leaves `text` empty, which is not valid JSON, so it takes the same path as a
    // damaged one.
    auto manifest = Json::parse(text, nullptr, false);
    if (manifest.is_discarded()) {
        Log::Warning("seed: no readable catalog.json in " + media_.Root().string() +
                     (first ? "; the catalog starts empty" : "; the catalog stays as it was"));
    } else {
        // Regenerated content replaces the catalog; accounts and players stay.
        const std::string stamp = Crypto::Sha256Hex(text);
        if (stamp != store_.Meta("catalog_stamp")) {
            // Clearing, refilling and storing the stamp share one transaction, so that the stamp
            // belongs to the records stored with it.
            store_.RunInTransaction([&] {
                store_.Catalog().Clear();
                report = SeedCatalog(manifest);
                store_.SetMeta("catalog_stamp", stamp);
            });
            Log::Info("seed: " + std::to_string(report.records) + " catalog records, " +
                      std::to_string(report.skipped) + " skipped");
        }
    }
    // The school contents the manifest lacks come from the server itself, after any new
    // catalog has replaced the old one.
    if (const int school = SeedEducationIfMissing(store_.Catalog()))
        Log::Info("seed: " + std::to_string(school) + " school records of the server's own");
    if (first) {
        if (!demoAccountsFile.empty()) {
            if (auto accounts = ReadJsonFile(demoAccountsFile))
                SeedAccounts(*accounts);
            else
                Log::Warning("seed: cannot read demo accounts " + demoAccountsFile);
        }
        // Set even when the accounts file was unreadable or not named, so a later start does not
        // try it again.
        store_.MarkSeeded();
    }
    // Counts only manifest records: all zero when the stamp matched, and without school records or
    // accounts.
    return report;
}

} // namespace devserver

// Arbitrary reply bodies through the envelope readers, both record SetData forms, the user and
// player records, the field readers, the permission reply reader and the log redaction: none may
// crash, hang or leak.
#include "accounts/VD_Player.h"
#include "accounts/VD_User.h"
#include "bench/support/ScratchStore.h"
#include "client/VD_Events.h"
#include "client/VD_Redaction.h"
#include "client/VD_Resource.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"
#include "profile/PlayerProfile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The profile lives in a folder of its own for the whole run; it goes when the run ends.
    static bench_support::ScratchStore store("lorra-fuzz-client");
    PlayerProfile::Language("Myanmar"); // the display shaping runs on every "mm" text
    engine::Log::SetLevel(engine::LogLevel::Error);
    return 0;
}

namespace {

template <class J>
void readFields(const J& data) {
    for (const char* name : {"_id", "title", "code", "message", "created_at", "a"}) {
        (void)VD_Utility::ParseString(data, name);
        (void)VD_Utility::ParseInt(data, name);
        (void)VD_Utility::ParseDouble(data, name);
        (void)VD_Utility::ParseBool(data, name);
        (void)VD_Utility::ParseDate(data, name);
        (void)VD_Utility::ParseHashtable(data, name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(bytes), size);
    int code = 0;
    VD_JObject object = VD_Resource::LoadJData(body, code);
    VD_Table table = VD_Resource::LoadData(body, code);
    VD_JObject list = VD_Resource::LoadJDataArray(body, code);
    VD_Table tableList = VD_Resource::LoadDataArray(body, code);
    (void)VD_Resource::LoadMessage(body);

    VD_Resource record;
    record.SetData(object);
    record.SetData(table);
    for (const auto& item : list) {
        VD_Resource r;
        r.SetData(item);
        readFields(item);
    }
    for (const auto& item : tableList) {
        VD_Resource r;
        r.SetData(item);
        readFields(item);
    }
    if (auto whole = VD_Json::ParseObjectModel(body)) {
        readFields(*whole);
        VD_Resource r;
        r.SetData(*whole);
        // A sign-in reply's members, as the account records read them.
        VD_User user(VD_Utility::ParseHashtable(*whole, "user"));
        VD_Player player(VD_Utility::ParseHashtable(*whole, "player"));
        (void)user.toPlayer().toJson();
        (void)player.toJsonMinify();
    }
    VD_User messageUser(object);
    VD_Player messagePlayer(object);
    if (auto whole = VD_Json::ParseTable(body)) readFields(*whole);
    (void)VD_Utility::TryParseDate(body);
    (void)VD_Events::ReadPermissionReply(body);
    (void)VD_Redaction::Redact(body);
    return 0;
}

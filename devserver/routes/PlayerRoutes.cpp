/*
 * Binds the player paths to a PlayerStore: reading one record, listing players, and changing
 * balances or custom data. A handler first reads its request fields through helpers that throw
 * StoreError, so a malformed field is refused before the store is asked for a change. Gems and
 * custom data are edited in a callback given to Change, which throws to refuse; Ok then wraps the
 * result. The updates act on call.userId, which must be filled before the handler runs.
 */
#include "devserver/StoreError.h"
#include "devserver/Validation.h"
#include "devserver/routes/Routes.h"

#include <algorithm>

namespace devserver {
namespace {

std::string NeedFieldName(const Call& call) {
    std::string name = Need(call, "custom_data_field");
    if (!IsFieldName(name))
        throw StoreError(400, "custom_data_field must be 1 to 64 letters, digits or '_'");
    return name;
}

} // namespace

void AddPlayerRoutes(RouteTable& routes, DevStore& store) {
    // The lambdas refer to the PlayerStore itself, not to this local name, so they outlast the
    // function but need `store` to stay alive.
    PlayerStore& players = store.Players();
    routes.Add("POST", "/player", Guard::AppUser, [&players](Call& call) {
        return Ok(call,
                  players.UpdateInfo(call.userId, call.Param("gender"), call.Param("nickname")));
    });
    routes.Add("GET", "/player", Guard::AppUser, [&players](Call& call) {
        auto player = players.ById(Need(call, "player_id"));
        if (!player) return Fail(404, "Unknown player");
        // Another player's record: its public part only.
        if ((*player)["user_id"] != call.userId) return Ok(call, PlayerStore::PublicPart(*player));
        return Ok(call, *player);
    });
    routes.Add("GET", "/players", Guard::AppUser, [&players](Call& call) {
        int64_t page = NeedInteger(call, "page_index", 0, 100000);
        int64_t perPage = NeedInteger(call, "count_per_page", 1, 200);
        return Ok(call, players.Page(int(page), int(perPage)));
    });
    // Like the other player lists, for signed-in users only.
    routes.Add("GET", "/combination/leaderboards", Guard::AppUser, [&players](Call& call) {
        Need(call, "country_code");
        return Ok(call, Json{{"credits", players.Leaderboard(20)}});
    });

    // Balances and custom data: signed requests, answered with the stored player.
    routes.Add("POST", "/v2/player/credits", Guard::Signed, [&players](Call& call) {
        int64_t amount = NeedInteger(call, "credits_to_add", INT32_MIN, INT32_MAX);
        return Ok(call, players.AddCredits(call.userId, amount, call.Param("iap_id")));
    });
    routes.Add("POST", "/v2/player/gems", Guard::Signed, [&players](Call& call) {
        int64_t amount = NeedInteger(call, "gems_to_add", INT32_MIN, INT32_MAX);
        return Ok(call, players.Change(call.userId, [amount](Json& p) {
            // A record without gems counts as 0, and a negative amount spends. Summing in 64 bits
            // lets the limit be tested before storing: 2147483640 plus 10 gives 2147483650, above
            // INT32_MAX, and is refused instead of wrapping.
            int64_t balance = p.value("gems", int64_t(0)) + amount;
            if (balance < 0) throw StoreError(400, "Not enough gems");
            if (balance > INT32_MAX) throw StoreError(400, "The balance would exceed its limit");
            p["gems"] = balance;
        }));
    });
    routes.Add("POST", "/v2.1/player/custom_data/increase", Guard::Signed, [&players](Call& call) {
        std::string field = NeedFieldName(call);
        int64_t amount = NeedInteger(call, "amount", INT32_MIN, INT32_MAX);
        return Ok(call, players.Change(call.userId, [&](Json& p) {
            Json& data = p["custom_data"];
            // operator[] has just created a null if the record had no custom data; keyed access
            // needs an object, so any other type is replaced.
            if (!data.is_object()) data = Json::object();
            if (data.contains(field) && !data[field].is_number_integer())
                throw StoreError(400, "custom_data." + field + " is not a number");
            // An absent field starts at 0, so adding 3 and then -5 leaves -2; unlike gems, there
            // is no floor.
            data[field] = data.value(field, int64_t(0)) + amount;
        }));
    });
    routes.Add("POST", "/v2.1/player/custom_data", Guard::Signed, [&players](Call& call) {
        std::string field = NeedFieldName(call);
        // Has instead of Need: an empty value is allowed and, not being valid JSON, is stored as
        // an empty string.
        if (!call.Has("data")) throw StoreError(400, "Missing field \"data\"");
        std::string text = call.Param("data");
        // With exceptions off, bad JSON comes back as discarded. So 12 is stored as a number that
        // the increase path can add to, while hello stays text.
        Json value = Json::parse(text, nullptr, false);
        if (value.is_discarded()) value = text; // a plain text value
        return Ok(call, players.Change(call.userId, [&](Json& p) {
            if (!p["custom_data"].is_object()) p["custom_data"] = Json::object();
            p["custom_data"][field] = value;
        }));
    });
    routes.Add("POST", "/v2.1/player/custom_data/string/increase", Guard::Signed,
               [&players](Call& call) {
                   std::string field = NeedFieldName(call);
                   std::string val = Need(call, "val");
                   return Ok(call, players.Change(call.userId, [&](Json& p) {
                       Json& data = p["custom_data"];
                       if (!data.is_object()) data = Json::object();
                       Json& list = data[field];
                       if (list.is_null()) list = Json::array();
                       if (!list.is_array())
                           throw StoreError(400, "custom_data." + field + " is not a list");
                       // Adding a value already in the list changes nothing and still succeeds.
                       // The comparison includes the JSON type, so the text 5 does not match a
                       // stored number 5.
                       if (std::find(list.begin(), list.end(), Json(val)) == list.end())
                           list.push_back(val);
                   }));
               });
    routes.Add("POST", "/v2.1/player/custom_data/string/remove", Guard::Signed,
               [&players](Call& call) {
                   std::string field = NeedFieldName(call);
                   std::string val = Need(call, "val");
                   return Ok(call, players.Change(call.userId, [&](Json& p) {
                       Json& data = p["custom_data"];
                       // find, unlike operator[], does not create a missing field.
                       auto list = data.is_object() ? data.find(field) : data.end();
                       if (!data.is_object() || list == data.end() || !list->is_array())
                           throw StoreError(404, "custom_data." + field + " holds no list");
                       auto it = std::find(list->begin(), list->end(), Json(val));
                       if (it == list->end())
                           throw StoreError(404, "\"" + val + "\" is not in custom_data." + field);
                       // Only the first match goes; an emptied list stays as an empty array.
                       list->erase(it);
                   }));
               });
}

} // namespace devserver

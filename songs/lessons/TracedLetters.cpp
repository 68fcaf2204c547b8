#include "songs/lessons/TracedLetters.h"

#include "accounts/VD_PlayerBase.h"
#include "accounts/VD_User.h"
#include "engine/core/Log.h"
#include "shell/state/GlobalVariables.h"
#include "songs/lessons/Alphabets.h"

#include <algorithm>

namespace {

int32_t IndexOf(const std::string& letter) {
    auto it = std::find(Alphabets::kLetters.begin(), Alphabets::kLetters.end(), letter);
    return it == Alphabets::kLetters.end() ? -1
                                           : static_cast<int32_t>(it - Alphabets::kLetters.begin());
}

} // namespace

std::set<int32_t> TracedLetters::Read() {
    std::set<int32_t> traced;
    const auto& player = GlobalVariables::Player();
    if (!player.is_object()) return traced;
    auto data = player.find("custom_data");
    if (data == player.end() || !data->is_object()) return traced;
    auto list = data->find(kField);
    if (list == data->end() || !list->is_array()) return traced;
    for (const auto& item : *list)
        if (item.is_string())
            if (int32_t k = IndexOf(item.get<std::string>()); k >= 0) traced.insert(k);
    return traced;
}

namespace {

std::set<std::string> pending; // traced here, not yet confirmed by the server
bool sending = false;

} // namespace

void TracedLetters::Reset() {
    pending.clear();
    sending = false;
}

bool TracedLetters::Merge(const std::set<std::string>& letters) {
    GlobalVariables::Record player = GlobalVariables::Player();
    if (!player.is_object()) return false;
    auto& data = player["custom_data"];
    if (!data.is_object()) data = GlobalVariables::Record::object();
    auto& list = data[kField];
    if (!list.is_array()) list = GlobalVariables::Record::array();
    bool changed = false;
    for (const auto& letter : letters)
        if (std::find(list.begin(), list.end(), letter) == list.end()) {
            list.push_back(letter);
            changed = true;
        }
    if (changed) VD_PlayerBase::KeepPlayer(player);
    return true;
}

bool TracedLetters::Add(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= Alphabets::kLetters.size()) return false;
    const std::string letter = Alphabets::kLetters[static_cast<size_t>(index)];
    if (Has(index)) return true;
    // Kept at once, so the star shows offline and after a restart.
    if (!Merge({letter})) {
        engine::Log::Info("Traced letter " + std::to_string(index) +
                          " not kept: no player is stored");
        return false;
    }
    pending.insert(letter);
    Flush();
    return true;
}

void TracedLetters::Flush() {
    if (sending || pending.empty()) return;
    if (!VD_User::LoggedIn()) {
        pending.clear();
        return;
    }
    const std::string letter = *pending.begin();
    const auto& player = GlobalVariables::Player();
    // What the offline cache keeps should this send fail: the whole list as it stands here.
    GlobalVariables::keyvalue_data = GlobalVariables::Record{
        {kField, player.is_object() ? player.value("custom_data", GlobalVariables::Record::object())
                                          .value(kField, GlobalVariables::Record::array())
                                    : GlobalVariables::Record::array()}};
    sending = true;
    VD_PlayerBase::AddStringKeyValueField(kField, letter, [letter](const engine::HttpResult& r) {
        sending = false;
        if (r.hasError()) {
            // The offline cache holds the whole list now and sends it when the phone is online.
            pending.clear();
            return 0;
        }
        pending.erase(letter);
        // The reply replaced the stored player: letters still on their way stay in it.
        Merge(pending);
        Flush();
        return 0;
    });
}

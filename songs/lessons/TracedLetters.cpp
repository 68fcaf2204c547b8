#include "songs/lessons/TracedLetters.h"

#include "accounts/VD_PlayerBase.h"
#include "accounts/VD_User.h"
#include "engine/core/Log.h"
#include "shell/state/GlobalVariables.h"
#include "songs/lessons/Alphabets.h"

#include <algorithm>

namespace {

int32_t IndexOf(const std::string& letter) {
    auto it = std::find(alphabets::kLetters.begin(), alphabets::kLetters.end(), letter);
    return it == alphabets::kLetters.end() ? -1
                                           : static_cast<int32_t>(it - alphabets::kLetters.begin());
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

bool TracedLetters::Add(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= alphabets::kLetters.size()) return false;
    GlobalVariables::Record player = GlobalVariables::Player();
    if (!player.is_object()) {
        engine::Log::Info("Traced letter " + std::to_string(index) +
                          " not kept: no player is stored");
        return false;
    }
    auto& data = player["custom_data"];
    if (!data.is_object()) data = GlobalVariables::Record::object();
    auto& list = data[kField];
    if (!list.is_array()) list = GlobalVariables::Record::array();
    const std::string letter = alphabets::kLetters[static_cast<size_t>(index)];
    if (std::find(list.begin(), list.end(), letter) != list.end()) return true;
    list.push_back(letter);
    const GlobalVariables::Record value = list;
    // Kept at once, so the star shows offline and after a restart; the server's reply, when it
    // comes, replaces the stored player with its own copy.
    VD_PlayerBase::KeepPlayer(player);
    if (VD_User::LoggedIn()) {
        GlobalVariables::keyvalue_data = GlobalVariables::Record{{kField, value}};
        VD_PlayerBase::UpdateKeyValueField(kField, value);
    }
    return true;
}

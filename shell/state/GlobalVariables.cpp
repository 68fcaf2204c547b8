/*
 * Keeps the player and user records in two slots filled on demand, and swaps ASCII digits for
 * Myanmar ones. A getter parses the profile's JSON once and serves that copy until a setter
 * replaces it or a Forget call clears the slot. Setters change only the kept copy, not the
 * profile. Getters return references into the slots, so a later set or forget changes what a held
 * reference shows.
 */
#include "shell/state/GlobalVariables.h"

#include "profile/BaseProfile.h"

namespace {

// The flag is separate from the record because null is a valid kept result: without it an unset
// value would be parsed again on each read.
struct Slot {
    bool loaded = false;
    GlobalVariables::Record record;
};

Slot& PlayerSlot() {
    static Slot slot;
    return slot;
}

Slot& UserSlot() {
    static Slot slot;
    return slot;
}

const GlobalVariables::Record& Read(Slot& slot, std::string_view key) {
    if (!slot.loaded) {
        slot.record =
            GlobalVariables::Record::parse(BaseProfile::GetStringValue(key), nullptr, false);
        // With exceptions turned off, bad JSON comes back as a discarded value, which is stored as
        // null so that callers have one empty case to test.
        if (slot.record.is_discarded()) slot.record = nullptr;
        slot.loaded = true;
    }
    return slot.record;
}

} // namespace

const GlobalVariables::Record& GlobalVariables::Player() {
    return Read(PlayerSlot(), "Player");
}

void GlobalVariables::SetPlayer(Record player) {
    PlayerSlot() = {true, std::move(player)};
}

const GlobalVariables::Record& GlobalVariables::User() {
    return Read(UserSlot(), "User");
}

void GlobalVariables::SetUser(Record user) {
    UserSlot() = {true, std::move(user)};
}

void GlobalVariables::ForgetPlayer() {
    PlayerSlot() = {};
}

void GlobalVariables::ForgetUser() {
    UserSlot() = {};
}

void GlobalVariables::ForgetAccountRecords() {
    ForgetPlayer();
    ForgetUser();
}

std::string GlobalVariables::ConvertToZawgyi(std::string_view text) {
    std::string out;
    // A Myanmar digit takes three bytes in UTF-8, so this covers the worst case: "12" reserves and
    // fills 6 bytes.
    out.reserve(text.size() * 3);
    for (char c : text) {
        if (c >= '0' && c <= '9')
            out += numbersMyanmar[static_cast<size_t>(c - '0')];
        else
            out += c;
    }
    return out;
}

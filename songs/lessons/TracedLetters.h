#pragma once
// Which letters a child has traced: the letters (as Unicode text) in the player's custom data
// under "traced_letters", so they are kept with the stored player in the profile store and
// reach the server like the other custom data, through the offline cache when the phone has no
// connection.

#include <cstdint>
#include <set>
#include <string>

class TracedLetters {
public:
    static constexpr const char* kField = "traced_letters";

    // Indices into the 33 letters of the grid; none without a stored player.
    static std::set<int32_t> Read();
    static bool Has(int32_t index) { return Read().count(index) != 0; }
    // Records a traced letter in the stored player at once and sends it; a letter already there
    // changes nothing. False without a stored player (nothing is kept). Sends go one at a time,
    // and letters not yet confirmed by the server are kept through its replies, which replace
    // the stored player with the server's copy.
    static bool Add(int32_t index);
    // Forgets letters waiting to be sent (a new scene, a test).
    static void Reset();

private:
    static void Flush();
    static bool Merge(const std::set<std::string>& letters);
};

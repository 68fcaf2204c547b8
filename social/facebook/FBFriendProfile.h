#pragma once
// One friend of a Facebook friend list, and the text transformation pair the platform's other
// applications use for names (nothing here needs it: names are used as they come).

#include "client/VD_Json.h"

#include <string>
#include <string_view>

class FBFriendProfile {
public:
    std::string id;
    std::string name;
    std::string picture_link;

    FBFriendProfile() = default;
    // From an element of a list's "data"; `graphUrl` is the Graph base address.
    FBFriendProfile(const VD_JObject& element, std::string_view graphUrl);

    // The Graph picture address of an id, large size.
    static std::string PictureLink(std::string_view graphUrl, std::string_view id);

    // A text with any character above U+00FF becomes the Base64 form of the UTF-16LE bytes of
    // the text read from its UTF-16LE bytes as ASCII; any other text is kept.
    static std::string EncodeString(std::string_view text);
    // The inverse steps, applied only to a text with such a character.
    static std::string DecodeString(std::string_view text);
};

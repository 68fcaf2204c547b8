#pragma once
// What the sign-in screens show: their one-button message boxes, and the reply to a sign-in or
// registration read for what the user must see.

#include "engine/net/HttpResult.h"

#include <string>

class SignInReply {
public:
    // A message box with one OK button; title and text are localisation identifiers.
    static void Tell(const std::string& titleID, const std::string& textID);

    // Hides the busy indicator. True when the reply signed the user in (code 200 with "user",
    // "player" and "code"); otherwise the user has been told why not: the server's "message" in a
    // warning box, any other failure in a toast in the user's language (the details in the log).
    static bool Read(const engine::HttpResult& result);
};

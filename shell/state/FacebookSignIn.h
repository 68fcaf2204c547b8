#pragma once
// What the screens below the Facebook layer need of it: whether the user is signed in to
// Facebook, the sign-in, and the share and invite dialogs. The Facebook layer fills the slots at
// start; until then nobody is signed in and a sign-in ends as cancelled with a toast that says
// Facebook is not available, so a waiting share never starts on its own later.

#include <functional>
#include <string>

class FacebookSignIn {
public:
    static inline std::function<bool()> isLoggedIn;
    static inline std::function<void()> login;
    // Title and description are localisation identifiers.
    static inline std::function<void(const std::string&, const std::string&)> share;
    static inline std::function<void(const std::string&, const std::string&)> invite;

    static bool LoggedIn() { return isLoggedIn && isLoggedIn(); }
    static void Login();
    static void Share(const std::string& titleID, const std::string& descriptionID);
    static void Invite(const std::string& titleID, const std::string& descriptionID);
    static inline std::function<void()> logout;
    static void Logout() {
        if (logout) logout();
    }
    static void Reset();
};

#include "devserver/StoreError.h"
#include "devserver/Validation.h"
#include "devserver/routes/Routes.h"

namespace devserver {
namespace {

// The reply of every sign-in: the user, the player and the token, beside "code".
Reply SignInReply(DevStore& store, const std::string& userId, const std::string& token) {
    // Both records are read after the sign-in or token work has finished, so the reply shows what
    // that work stored.
    Json user = store.Users().User(userId);
    Json player = store.Players().OfUser(userId);
    Reply r;
    r.body = Dump(
        Json{{"code", 200}, {"user", user}, {"player", player}, {"token", {{"token", token}}}});
    return r;
}

// Copies just the listed parameters, so a field the client adds on its own doesn't reach the user
// store. Each listed name gets an entry, whether or not the client sent it.
Fields Collect(const Call& call, std::initializer_list<const char*> names) {
    Fields fields;
    for (const char* name : names) fields[name] = call.Param(name);
    return fields;
}

} // namespace

void AddUserRoutes(RouteTable& routes, DevStore& store, FacebookTokenCheck facebook) {
    UserStore& users = store.Users();
    auto signIn = [&store](const std::string& userId) {
        return SignInReply(store, userId, store.Users().IssueToken(userId));
    };
    routes.Add("POST", "//user/authenticate/guest", Guard::App, [&users, signIn](Call& call) {
        return signIn(users.GuestSignIn(call.Param("device_id")));
    });
    routes.Add("POST", "/user/authenticate", Guard::App, [&users, signIn](Call& call) {
        return signIn(users.Authenticate(call.Param("email"), call.Param("password")));
    });
    routes.Add("POST", "/user/register", Guard::App, [&users, signIn](Call& call) {
        return signIn(users.Register(
            Collect(call, {"name", "username", "email", "age", "birthday", "gender", "phone_no",
                           "country_code", "fb_id", "fb_profile", "password", "platform"})));
    });
    routes.Add("POST", "/user/social_authenticate", Guard::App,
               [&users, signIn, facebook](Call& call) {
                   // An id alone would let anyone who knows it into that account.
                   if (call.Has("fb_id") && !call.Param("fb_id").empty() &&
                       !facebook(call.Param("fb_access_token"), call.Param("fb_id")))
                       return Fail(401, "The Facebook sign-in could not be confirmed");
                   return signIn(users.SocialAuthenticate(
                       Collect(call, {"email", "age", "fb_id", "fb_profile", "ph_no",
                                      "country_code", "device_id", "platform"})));
               });
    auto authorize = [&store](Call& call) {
        if (store.Players().OfUser(call.userId).value("is_banned", false)) {
            store.Users().RevokeToken(call.token);
            return Fail(401, "This account is banned");
        }
        return SignInReply(store, call.userId, call.token);
    };
    routes.Add("POST", "/user/authorize", Guard::AppUser, authorize);
    routes.Add("GET", "/user", Guard::AppUser, authorize);
    routes.Add("POST", "/user/logout", Guard::AppUser, [&users](Call& call) {
        users.RevokeToken(call.token);
        return Ok(call, "Signed out");
    });
    routes.Add("POST", "/user/credits", Guard::AppUser, [&users](Call& call) {
        int64_t amount = NeedInteger(call, "credits_to_add", INT32_MIN, INT32_MAX);
        return Ok(call, users.AddCredits(call.userId, amount));
    });
    routes.Add("POST", "/user/ph_no", Guard::AppUser, [&store](Call& call) {
        std::string phone = Need(call, "ph_no");
        if (!IsPhoneNumber(phone)) throw StoreError(400, "ph_no is not a phone number");
        // Verified only where this account entered the number's code, a moment ago.
        return Ok(call,
                  store.Users().SetPhone(call.userId, phone,
                                         store.PhoneCodes().TakeVerified(phone, call.userId)));
    });
    routes.Add("POST", "/sms/verify", Guard::AppUser, [&store](Call& call) {
        std::string phone = Need(call, "ph_no");
        std::string code = Need(call, "code");
        switch (store.PhoneCodes().Check(phone, call.userId, code)) {
        case 200:
            store.PhoneCodes().TakeVerified(phone, call.userId);
            return Ok(call, store.Users().SetPhone(call.userId, phone, true));
        case 404:
            return Fail(404, "No verification code was sent to this number for this account");
        case 410:
            return Fail(410, "The verification code has expired");
        case 429:
            return Fail(429, "Too many wrong codes; ask for a new one");
        default:
            return Fail(400, "Wrong verification code");
        }
    });
    routes.Add("POST", "/user/update_fbprofile", Guard::AppUser, [&users](Call& call) {
        return Ok(call,
                  users.UpdateFacebook(call.userId, Need(call, "fb_id"), call.Param("fb_profile")));
    });
}

} // namespace devserver

#pragma once
// One-time codes that verify a phone number for one account: issued by the verification page to
// the signed-in account that opened it, checked by the page and by "/sms/verify". A number is
// verified only for the account that entered its code, and only for a while.

#include "devserver/store/StoreContext.h"

namespace devserver {

class PhoneCodeStore {
public:
    // How long a code may be entered.
    static constexpr int64_t kCodeLifetimeSeconds = 600;
    // How long a number verified on the page waits for the app to store it on the account.
    static constexpr int64_t kVerifiedLifetimeSeconds = 600;

    explicit PhoneCodeStore(StoreContext& context) : context_(context) {}

    struct Issued {
        std::string code;
        // Names the account in the page's form, so that entering the code needs no token.
        std::string ticket;
    };
    Issued Issue(const std::string& phone, const std::string& userId);
    // The account a code for `phone` was issued to with this ticket; empty when none was.
    std::string UserOfTicket(const std::string& phone, const std::string& ticket);
    // 200 verified, 400 wrong code, 404 no code issued to this account, 410 expired, 429 too
    // many attempts.
    int Check(const std::string& phone, const std::string& userId, const std::string& code);
    bool IsVerified(const std::string& phone, const std::string& userId);
    // IsVerified, and the verification is used up: the number is stored on the account now.
    bool TakeVerified(const std::string& phone, const std::string& userId);

private:
    StoreContext& context_;
};

} // namespace devserver

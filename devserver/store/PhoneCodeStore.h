#pragma once
// One-time codes that verify a phone number: issued by the verification page, checked by the
// page and by "/sms/verify".

#include "devserver/store/StoreContext.h"

namespace devserver {

class PhoneCodeStore {
public:
    explicit PhoneCodeStore(StoreContext& context) : context_(context) {}

    std::string Issue(const std::string& phone);
    // 200 verified, 400 wrong code, 404 no code issued, 410 expired, 429 too many attempts.
    int Check(const std::string& phone, const std::string& code);
    bool IsVerified(const std::string& phone);

private:
    StoreContext& context_;
};

} // namespace devserver

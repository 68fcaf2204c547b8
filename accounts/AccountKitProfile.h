#pragma once
// A verified phone number of a user.

#include <string>

class AccountKitProfile {
public:
    std::string user_id;
    std::string ph_no;

    AccountKitProfile(std::string userId, std::string phoneNumber)
        : user_id(std::move(userId)), ph_no(std::move(phoneNumber)) {}
};

#pragma once
// The rules for the texts requests carry, in one place so that every path judges a field alike.

#include <string>

namespace devserver {

// A phone number as the app sends it: 6 to 15 digits (the most an international number has),
// with an optional leading "+". Registration, "/user/ph_no" and the verification page agree.
bool IsPhoneNumber(const std::string& text);
// The number in the verification page's address. The app writes it there without encoding, so
// the "+" of an international number arrives decoded as a space.
std::string PhoneFromPageAddress(const std::string& text);
bool IsEmail(const std::string& text);
// 3 to 32 letters, digits, '.', '_' or '-'.
bool IsUserName(const std::string& text);
// A custom-data field name: 1 to 64 letters, digits or '_'.
bool IsFieldName(const std::string& name);
// A record id: 24 lower-case hex digits.
bool IsObjectId(const std::string& id);

} // namespace devserver

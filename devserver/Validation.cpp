/*
 * Yes-or-no checks on single request texts, plus one repair for a phone number whose plus sign
 * arrived as a space. Nothing is kept between calls except two compiled patterns, and an empty
 * text fails each check.
 */
#include "devserver/Validation.h"

#include <regex>

namespace devserver {

bool IsPhoneNumber(const std::string& text) {
    size_t digits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A plus counts as no digit, so "+" alone ends with 0 digits and is refused.
        if (text[i] == '+' && i == 0) continue;
        if (text[i] < '0' || text[i] > '9') return false;
        ++digits;
    }
    return digits >= 6 && digits <= 15;
}

std::string PhoneFromPageAddress(const std::string& text) {
    if (!text.empty() && text[0] == ' ') return "+" + text.substr(1);
    return text;
}

bool IsEmail(const std::string& text) {
    static const std::regex pattern(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
    // The length is tested first, so the pattern is not run on longer texts.
    return text.size() <= 254 && std::regex_match(text, pattern);
}

bool IsUserName(const std::string& text) {
    static const std::regex pattern(R"([A-Za-z0-9_.\-]{3,32})");
    return std::regex_match(text, pattern);
}

bool IsFieldName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

bool IsObjectId(const std::string& id) {
    return id.size() == 24 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace devserver

/*
 * Converts and checks texts, JSON values and dates. The JSON decoders rest on
 * VD_Json::ParseObjectModel and differ in how they report bad input: an empty table, no value or
 * std::invalid_argument. Cutting and trimming walk the text with the local next(), which moves by
 * whole UTF-8 sequences. The time-left overloads feed one another, from date to span to whole
 * seconds.
 */
#include "client/VD_Extensions.h"

#include "client/VD_Json.h"
#include "client/VD_Utility.h"

#include <date/date.h>

#include <cstdlib>
#include <regex>
#include <stdexcept>

namespace {

using Json = VD_Extensions::Json;

// Reads one code point of UTF-8 at `i`; a broken byte reads as itself.
char32_t next(std::string_view text, size_t& i) {
    auto b = static_cast<unsigned char>(text[i]);
    // The number of bytes after the lead byte: 0xC3 gives 1, 0xE2 gives 2. A sequence that would
    // run past the end is read as a single byte, which keeps text[i + k] in range and still moves
    // i forward.
    size_t need = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
    if (b < 0x80 || i + need >= text.size()) {
        ++i;
        return b;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9: 0xC3 & 0x1F = 3, then (3 << 6) |
    // 0x29 = 0xE9.
    char32_t c = b & (0x3F >> need);
    for (size_t k = 1; k <= need; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += need + 1;
    return c;
}

bool isWhiteSpace(char32_t c) {
    // The range ends at U+200A, so the zero-width space U+200B does not count as white space.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The sign goes on after the padding, so -5 becomes "-05".
std::string twoDigits(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return (n < 0 ? "-" : "") + digits;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again. `from`
    // must not be empty: an empty pattern matches everywhere and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

bool VD_Extensions::JsonDepthWithin(std::string_view json, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // text; brackets inside a text do not count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 1, "[{}]" is refused at the "{", where depth reaches 2.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::string VD_Extensions::toJson(const Json& value) {
    // The client's one JSON writer: broken UTF-8 in a text is written as U+FFFD, never thrown.
    return VD_Json::Dump(value);
}

std::optional<Json> VD_Extensions::toHashtable(std::string_view json) {
    if (json.empty()) return Json::object();
    auto value = VD_Json::ParseObjectModel(json);
    // Undecodable text and a wrong shape part ways here: "{x" gives an empty table, "[1]" gives no
    // value.
    if (!value) return Json::object();
    if (!value->is_object()) return std::nullopt;
    return value;
}

Json VD_Extensions::toJObject(std::string_view json) {
    auto value = VD_Json::ParseObjectModel(json);
    if (!value || !value->is_object()) throw std::invalid_argument("not a JSON object");
    return *value;
}

Json VD_Extensions::toJArrayList(std::string_view json) {
    auto value = VD_Json::ParseObjectModel(json);
    if (!value || !value->is_array()) throw std::invalid_argument("not a JSON array");
    return *value;
}

std::optional<Json> VD_Extensions::toArrayList(std::string_view json) {
    auto value = VD_Json::ParseObjectModel(json);
    if (!value || !value->is_array()) return std::nullopt;
    return value;
}

std::optional<Json> VD_Extensions::arrayListFromJson(std::string_view json) {
    return toArrayList(json);
}

std::vector<std::string> VD_Extensions::toList(const Json& array) {
    std::vector<std::string> out;
    // Without this check an object would yield its values and a number itself, since nlohmann
    // iterates over both.
    if (!array.is_array()) return out;
    for (const auto& v : array) out.push_back(v.is_string() ? v.get<std::string>() : toJson(v));
    return out;
}

std::string VD_Extensions::CutoutString(std::string_view content, int length) {
    size_t i = 0;
    // Counts code points while i counts bytes: "aéb" with length 2 stops at byte 3. A length of
    // zero or less gives an empty text, one beyond the end the whole text.
    for (int seen = 0; i < content.size() && seen < length; ++seen) next(content, i);
    return std::string(content.substr(0, i));
}

std::string VD_Extensions::CutoutShortString(std::string_view content) {
    return CutoutString(content, 18);
}

std::string VD_Extensions::TrimFirstWhiteSpaces(std::string_view origString) {
    size_t i = 0;
    while (i < origString.size()) {
        // next() moves i past the character, so its start is kept for the cut.
        size_t at = i;
        if (!isWhiteSpace(next(origString, i))) return std::string(origString.substr(at));
    }
    return "";
}

std::string VD_Extensions::SeperateAsString(const std::vector<std::string>& contentArray,
                                            std::string_view seperator) {
    std::string out;
    // The separator follows each kept element, the last one included: "a", "" and "b" with ","
    // give "a,b,".
    for (const auto& element : contentArray)
        if (!element.empty()) out += element + std::string(seperator);
    return out;
}

std::vector<std::string>
VD_Extensions::TrimWhiteSpaces(const std::vector<std::string>& contentArray) {
    std::vector<std::string> out;
    // Only elements of length zero are dropped; " " is kept as it is.
    for (const auto& element : contentArray)
        if (!element.empty()) out.push_back(element);
    return out;
}

std::string VD_Extensions::EncodeString(std::string_view strOrig) {
    // Only these exact spellings are replaced; "&#x3c;" stays.
    return replaceAll(replaceAll(std::string(strOrig), "&#x003c;", "<"), "&#x003e;", ">");
}

bool VD_Extensions::IsValidEmailAddress(std::string_view s) {
    // The regular-expression engine recurses per character and overflows the stack on very
    // long input; no address is longer than 254 characters, so such a text is none.
    if (s.empty() || s.size() > MaxEmailTextLength) return false;
    static const std::regex pattern(R"(\w+([-+.']\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)");
    std::string text(s);
    return std::regex_search(text, pattern) && text.back() != '.';
}

std::string VD_Extensions::toPrettyDate(DateTime d, bool bUTC) {
    return VD_Utility::GetPrettyDate(d, bUTC);
}

std::string VD_Extensions::toHumanReadableTimeLeft(DateTime date) {
    return toHumanReadableTimeLeft(date, VD_Utility::Now(false));
}

std::string VD_Extensions::toHumanReadableTimeLeft(DateTime date, DateTime now) {
    // The cast truncates toward zero: 1.9 seconds count as 1, and -0.5 as 0.
    return toHumanReadableTimeLeft(
        std::chrono::duration_cast<std::chrono::seconds>(date - now).count());
}

std::string VD_Extensions::toHumanReadableTimeLeft(int64_t seconds) {
    // Components of the span, each truncated toward zero and carrying the span's sign.
    int64_t hours = (seconds / 3600) % 24;
    // For 90061 seconds: 25 % 24 = 1 hour, 1501 % 60 = 1 minute and 1 second, shown as "01:01:01".
    // For -65 the result is "00:-01:-05".
    int64_t minutes = (seconds / 60) % 60;
    int64_t secs = seconds % 60;
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
}

std::string VD_Extensions::GetTimeFromTick(int64_t tick) {
    // Negating as unsigned gives the right magnitude even for the smallest int64_t, whose negation
    // does not fit the signed type. The value counts seconds: 3725 gives "1 : 2 : 5 sec(s)".
    uint64_t total = tick < 0 ? 0 - static_cast<uint64_t>(tick) : static_cast<uint64_t>(tick);
    return std::to_string(total / 3600) + " : " + std::to_string((total / 60) % 60) + " : " +
           std::to_string(total % 60) + " sec(s)";
}

std::string VD_Extensions::ConvertToISODate(DateTime date) {
    // Flooring to seconds keeps %S from printing a fraction, and rounds times before the epoch to
    // the earlier second.
    return date::format("%Y-%m-%dT%H:%M:%S", std::chrono::floor<std::chrono::seconds>(date));
}

DateTime VD_Extensions::ParseDateFromTick(int64_t tick) {
    static constexpr date::sys_days yearOne = date::year{1} / 1 / 1;
    // Year 1 is a negative offset from the 1970 epoch of sys_days; the ticks are added to it, so
    // tick 0 gives 0001-01-01.
    return DateTime(std::chrono::time_point_cast<TimeSpan>(yearOne).time_since_epoch() +
                    TimeSpan(tick));
}

TimeSpan VD_Extensions::CalculateTimeSpan(DateTime d1, DateTime d2) {
    // Positive when d2 is the later date.
    return d2 - d1;
}

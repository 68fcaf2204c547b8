#include "client/VD_Utility.h"

#include "client/VD_Config.h"
#include "text/Utf8.h"

#include <date/date.h>

#include <cctype>
#include <charconv>
#include <ctime>

namespace {

// Byte length of the first `count` code points of UTF-8 text, and whether text was left over.
size_t prefixBytes(std::string_view text, size_t count, bool& longer) {
    size_t i = 0, seen = 0;
    while (i < text.size() && seen < count) {
        // The first byte is stepped over without a test, so the scan moves on even when it meets a
        // stray continuation byte. The inner loop then takes the 10xxxxxx bytes that belong to the
        // same character.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++seen;
    }
    longer = i < text.size();
    return i;
}

} // namespace

// A negative length counts as 0, so a non-empty text becomes just "...". The dots come on top of
// the length: "abcdef" cut to 3 gives "abc...", six characters long.
std::string VD_Utility::CutoutString(std::string_view strVal, int length) {
    bool longer = false;
    size_t bytes = prefixBytes(strVal, static_cast<size_t>(std::max(length, 0)), longer);
    if (!longer) return std::string(strVal);
    return std::string(strVal.substr(0, bytes)) + "...";
}

// The local form shifts the time point by the zone's offset, so its fields read as the wall clock
// but it no longer marks the true instant. Compare it only with dates shifted the same way.
DateTime VD_Utility::Now(bool utc) {
    auto now = std::chrono::time_point_cast<TimeSpan>(std::chrono::system_clock::now());
    if (utc) return now;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    // tm_gmtoff is the number of seconds east of UTC in force now, daylight saving included. A
    // zone at +06:30 adds 23400.
    return now + std::chrono::seconds(local.tm_gmtoff);
}

// d must be on the clock that bUTC selects, otherwise the zone offset is counted as part of the
// age.
std::string VD_Utility::GetPrettyDate(DateTime d, bool bUTC) {
    return GetPrettyDate(d, Now(bUTC));
}

std::string VD_Utility::GetPrettyDate(DateTime d, DateTime now) {
    using namespace std::chrono;
    // Positive for past dates. Because days truncate toward zero, a date up to a day ahead has
    // days == 0 and negative seconds, and ends up as "just now".
    TimeSpan span = now - d;
    // Truncation toward zero, as the span's total days and seconds.
    int64_t days = duration_cast<date::days>(span).count();
    int64_t secs = duration_cast<seconds>(span).count();
    if (days < 0 || days > 30) return date::format("%m/%d/%Y", floor<seconds>(d));
    // Measured in elapsed time, not calendar days: anything from 24 to just under 48 hours ago is
    // "yesterday".
    if (days == 1) return "yesterday";
    if (days == 0) {
        if (secs < 60) return "just now";
        if (secs < 120) return "1 minute ago";
        if (secs < 3600) return std::to_string(secs / 60) + " minutes ago";
        if (secs < 7200) return "1 hour ago";
        return std::to_string(secs / 3600) + " hours ago";
    }
    // Weeks round up: 8 days give (8 + 6) / 7 = 2, and 30 days give 36 / 7 = 5.
    if (days >= 7) return std::to_string((days + 6) / 7) + " weeks ago";
    return std::to_string(days) + " days ago";
}

namespace {

// Returns a view into the caller's buffer, so it must not outlive that text. The casts to unsigned
// char are needed because isspace is undefined for negative values, which UTF-8 bytes can be where
// char is signed.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Null when data is not an object or lacks the name; a member holding JSON null still gives a
// pointer. The pointer refers into data and must not be used after data changes.
template <class J>
const J* member(const J& data, std::string_view name) {
    if (!data.is_object()) return nullptr;
    auto it = data.find(name);
    return it == data.end() ? nullptr : &*it;
}

// The common step of the scalar readers: a value becomes text here before it is parsed, so the
// parsers below deal with one input type only.
template <class J>
std::string textForm(const J& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::string:
        return v.template get_ref<const std::string&>();
    case nlohmann::json::value_t::null:
        return "";
    case nlohmann::json::value_t::number_integer:
        return std::to_string(v.template get<int64_t>());
    // Kept apart from the signed case so that values above the int64_t maximum keep their digits.
    case nlohmann::json::value_t::number_unsigned:
        return std::to_string(v.template get<uint64_t>());
    case nlohmann::json::value_t::number_float: {
        // Shortest form that reads back the same, without a forced ".0" (12.0 reads as "12").
        char buf[64];
        // to_chars writes no terminating zero, so the string is built from r.ptr, the end of what
        // was written.
        auto r = std::to_chars(buf, buf + sizeof buf, v.template get<double>());
        return std::string(buf, r.ptr);
    }
    case nlohmann::json::value_t::boolean:
        return v.template get<bool>() ? "true" : "false";
    default:
        return VD_Json::Dump(v);
    }
}

// The whole trimmed text must be a number that fits Int; otherwise the result is 0. "12" gives 12,
// while "12.5", "12px" and an out-of-range value give 0. from_chars refuses a leading '+', which
// is why it is removed first.
template <class Int>
Int parseInteger(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    Int out = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return 0;
    return out;
}

template <class F>
F parseFloating(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    F out = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return 0;
    // NaN is the one value that differs from itself, so this test catches it without a library
    // call.
    if (out != out) return 0; // "nan"
    return out;
}

// Accepts "true" in any letter case, with spaces around it. Other texts, "1" and "yes" among them,
// are false.
bool parseBool(std::string_view text) {
    text = trim(text);
    if (text.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != "true"[i]) return false;
    return true;
}

// Built by appending: this compiler warns falsely about string::replace at -O2.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start));
        out.append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

// UTF-8 to code points; a broken byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow. 9 marks a byte that cannot start
        // a character.
        size_t need = b < 0x80             ? 0
                      : (b & 0xE0) == 0xC0 ? 1
                      : (b & 0xF0) == 0xE0 ? 2
                      : (b & 0xF8) == 0xF0 ? 3
                                           : 9;
        // A sequence cut off by the end of the text is broken too. Only one byte is skipped, so
        // decoding resumes at the next one: a final E1 80 gives two U+FFFD.
        if (need == 9 || i + need >= s.size() + (need == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte, and each continuation byte adds
        // six more. For E1 80 80 the value goes 0x1, 0x40, 0x1000.
        char32_t c = need == 0 ? b : b & (0x3F >> need);
        bool ok = true;
        for (size_t k = 1; k <= need; ++k) {
            auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += need + 1;
    }
    return out;
}

DateTime nowUtc() {
    return std::chrono::time_point_cast<TimeSpan>(std::chrono::system_clock::now());
}

} // namespace

std::string VD_Utility::TextForm(const VD_JObject& value) {
    return textForm(value);
}
std::string VD_Utility::TextForm(const VD_Table& value) {
    return textForm(value);
}

std::string VD_Utility::ParseString(const VD_JObject& data, std::string_view name) {
    const VD_JObject* v = member(data, name);
    return v ? textForm(*v) : "";
}

std::string VD_Utility::ParseString(const VD_JObject& data, std::string_view name,
                                    bool bCleanLine) {
    std::string text = ParseString(data, name);
    // Turns a simple list into plain text: ["a","b"] becomes a,b. The characters are removed
    // wherever they stand, also inside the values.
    if (bCleanLine) std::erase_if(text, [](char c) { return c == '"' || c == '[' || c == ']'; });
    return text;
}

// Stricter than the VD_JObject reader: a number or boolean is logged and read as "", not converted
// to text. The entity for "@" is turned back into the character.
std::string VD_Utility::ParseString(const VD_Table& data, std::string_view name) {
    const VD_Table* v = member(data, name);
    if (!v) return "";
    if (!v->is_string()) {
        VD_Config::Log(std::string("Invalid type string and parse with : ") + v->type_name());
        return "";
    }
    return replaceAll(v->get_ref<const std::string&>(), "&#x0040;", "@");
}

// 7, "7" and " +7 " all read as 7; true, null and 7.5 read as 0. A result of 0 therefore does not
// tell whether the field was there.
int32_t VD_Utility::ParseInt(const VD_JObject& data, std::string_view name) {
    const VD_JObject* v = member(data, name);
    return v ? parseInteger<int32_t>(textForm(*v)) : 0;
}
int32_t VD_Utility::ParseInt(const VD_Table& data, std::string_view name) {
    const VD_Table* v = member(data, name);
    return v ? parseInteger<int32_t>(textForm(*v)) : 0;
}
// Needed for values beyond 32 bits: 3000000000 is read in full here, whereas ParseInt gives 0 for
// it.
int64_t VD_Utility::ParseLong(const VD_Table& data, std::string_view name) {
    const VD_Table* v = member(data, name);
    return v ? parseInteger<int64_t>(textForm(*v)) : 0;
}
float VD_Utility::ParseFloat(const VD_JObject& data, std::string_view name) {
    const VD_JObject* v = member(data, name);
    return v ? parseFloating<float>(textForm(*v)) : 0;
}
float VD_Utility::ParseFloat(const VD_Table& data, std::string_view name) {
    const VD_Table* v = member(data, name);
    return v ? parseFloating<float>(textForm(*v)) : 0;
}
double VD_Utility::ParseDouble(const VD_JObject& data, std::string_view name) {
    const VD_JObject* v = member(data, name);
    return v ? parseFloating<double>(textForm(*v)) : 0;
}
double VD_Utility::ParseDouble(const VD_Table& data, std::string_view name) {
    const VD_Table* v = member(data, name);
    return v ? parseFloating<double>(textForm(*v)) : 0;
}
// A JSON true passes through its text form "true"; the number 1 reads as false.
bool VD_Utility::ParseBool(const VD_JObject& data, std::string_view name) {
    const VD_JObject* v = member(data, name);
    return v && parseBool(textForm(*v));
}
bool VD_Utility::ParseBool(const VD_Table& data, std::string_view name) {
    const VD_Table* v = member(data, name);
    return v && parseBool(textForm(*v));
}
// A null member has the text "", which is no date, so it gives the current time just as a missing
// member does.
DateTime VD_Utility::ParseDate(const VD_JObject& data, std::string_view name) {
    const VD_JObject* v = member(data, name);
    return v ? ParseDate(textForm(*v)) : nowUtc();
}
DateTime VD_Utility::ParseDate(const VD_Table& data, std::string_view name) {
    const VD_Table* v = member(data, name);
    return v ? ParseDate(textForm(*v)) : nowUtc();
}

// Also accepts an object sent as JSON text inside a string, which is parsed here. Anything else
// gives an empty object, so the caller can look up members without a type check.
VD_JObject VD_Utility::ParseHashtable(const VD_JObject& data, std::string_view name) {
    const VD_JObject* v = member(data, name);
    if (v && v->is_object()) return *v;
    if (v && v->is_string()) {
        auto parsed = VD_Json::ParseObjectModel(v->get_ref<const std::string&>());
        if (parsed && parsed->is_object()) return std::move(*parsed);
    }
    return VD_JObject::object();
}

// Does not unpack JSON text, unlike the VD_JObject version. A missing member is silent; one of the
// wrong type is logged.
VD_Table VD_Utility::ParseHashtable(const VD_Table& data, std::string_view name) {
    const VD_Table* v = member(data, name);
    if (v && v->is_object()) return *v;
    if (v) VD_Config::Log(std::string("Invalid type hashtable and parse with : ") + v->type_name());
    return VD_Table::object();
}

VD_JObject VD_Utility::ParseArray(const VD_JObject& data, std::string_view name) {
    const VD_JObject* v = member(data, name);
    if (v && v->is_array()) return *v;
    return VD_JObject::array();
}

VD_Table VD_Utility::ParseArrayList(const VD_Table& data, std::string_view name) {
    const VD_Table* v = member(data, name);
    if (v && v->is_array()) return *v;
    if (v) VD_Config::Log(std::string("Invalid type hashtable and parse with : ") + v->type_name());
    return VD_Table::array();
}

// The presence test is on `field`, even when writing to another name. In that case the old member
// stays beside the new one.
void VD_Utility::SetString(VD_JObject& data, std::string_view field, std::string_view strNewField,
                           std::string_view newData) {
    if (!member(data, field)) return;
    data[std::string(strNewField.empty() ? field : strNewField)] = std::string(newData);
}

// A missing counter starts at count, and one that is not a whole number counts as 0. Data that is
// not an object is replaced by a new object, which drops its earlier value.
void VD_Utility::IncreaseDataCount(VD_Table& data, std::string_view name, int32_t count) {
    if (!data.is_object()) data = VD_Table::object();
    const VD_Table* v = member(data, name);
    // Wraps like the 32-bit counter it is rather than overflowing.
    int32_t now = v ? parseInteger<int32_t>(textForm(*v)) : 0;
    int32_t next =
        v ? static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(count)) : count;
    data[std::string(name)] = next;
}

int32_t VD_Utility::ParseInt(std::string_view value) {
    return parseInteger<int32_t>(value);
}
float VD_Utility::ParseFloat(std::string_view name) {
    return parseFloating<float>(name);
}
double VD_Utility::ParseDouble(std::string_view name) {
    return parseFloating<double>(name);
}

std::optional<DateTime> VD_Utility::TryParseDate(std::string_view raw) {
    // ISO 8601: yyyy-MM-dd, then optionally ("T" or " ") HH:mm[:ss[.fraction]], then
    // optionally "Z" or an offset (+HH:mm, +HHmm, +HH). A time without a zone is UTC.
    std::string_view t = trim(raw);
    size_t i = 0;
    // Reads exactly n digits and moves i only on success. Together with expect it forms the cursor
    // over t, so the order of the calls below is the order of the text.
    auto digits = [&](size_t n, int& out) {
        if (i + n > t.size()) return false;
        out = 0;
        for (size_t k = 0; k < n; ++k) {
            char c = t[i + k];
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        i += n;
        return true;
    };
    auto expect = [&](char c) {
        if (i < t.size() && t[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(4, year) || !expect('-') || !digits(2, month) || !expect('-') || !digits(2, day))
        return std::nullopt;
    date::year_month_day ymd{date::year(year), date::month(static_cast<unsigned>(month)),
                             date::day(static_cast<unsigned>(day))};
    // Checks the real calendar, so 2023-02-29 is refused.
    if (!ymd.ok()) return std::nullopt;
    TimeSpan fraction{0};
    std::chrono::minutes offset{0};
    if (i < t.size() && (t[i] == 'T' || t[i] == 't' || t[i] == ' ')) {
        ++i;
        if (!digits(2, hour) || !expect(':') || !digits(2, minute)) return std::nullopt;
        if (expect(':')) {
            if (!digits(2, second)) return std::nullopt;
            if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
                ++i;
                // The first digit is worth 1000000 TimeSpan units and each later one a tenth of
                // that: ".25" gives 2000000 + 500000. Digits after the seventh are read but add
                // nothing.
                int64_t scale = 1000000, value = 0;
                size_t start = i;
                while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
                    if (scale > 0) {
                        value += (t[i] - '0') * scale;
                        scale /= 10;
                    }
                    ++i;
                }
                if (i == start) return std::nullopt;
                fraction = TimeSpan(value);
            }
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
        if (i < t.size() && (t[i] == 'Z' || t[i] == 'z')) {
            ++i;
        } else if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            int sign = t[i] == '-' ? -1 : 1, oh = 0, om = 0;
            ++i;
            if (!digits(2, oh)) return std::nullopt;
            if (expect(':')) {
                if (!digits(2, om)) return std::nullopt;
            } else if (i < t.size()) {
                if (!digits(2, om)) return std::nullopt;
            }
            if (oh > 23 || om > 59) return std::nullopt;
            offset = std::chrono::minutes(sign * (oh * 60 + om));
        }
    }
    // The whole text must be used up. A zone is read only after a time, so "2024-01-02Z" is
    // refused.
    if (i != t.size()) return std::nullopt;
    auto local = date::sys_days(ymd) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
                 std::chrono::seconds(second);
    // Local time is UTC plus the offset, so the offset is subtracted: 12:00+06:30 becomes 05:30
    // UTC.
    return std::chrono::time_point_cast<TimeSpan>(local) + fraction - offset;
}

// The fallback cannot be told from a real date; use TryParseDate where a bad text must be noticed.
DateTime VD_Utility::ParseDate(std::string_view strDateTime) {
    auto d = TryParseDate(strDateTime);
    return d ? *d : nowUtc();
}

VD_Table VD_Utility::ConvertDictToHash(const std::map<std::string, VD_Table>& dict) {
    // Starting from object() makes an empty map give {} and not null.
    VD_Table out = VD_Table::object();
    for (const auto& [k, v] : dict) out[k] = v;
    return out;
}

VD_Table VD_Utility::ConvertListToArrayList(const std::vector<VD_Table>& list) {
    VD_Table out = VD_Table::array();
    for (const auto& v : list) out.push_back(v);
    return out;
}

std::string VD_Utility::GetBytes(std::string_view str) {
    std::string out;
    for (char32_t c : decodeUtf8(str)) {
        auto unit = [&](char16_t u) {
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        };
        // Characters above U+FFFF need a surrogate pair. U+1F600 leaves 0xF600, which splits into
        // D83D and DE00, written as the bytes 3D D8 00 DE.
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(static_cast<char16_t>(0xD800 + (c >> 10)));
            unit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string VD_Utility::GetString(std::string_view bytes) {
    std::u16string units;
    // Joins byte pairs with the low byte first. An odd byte at the end is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    // A lone surrogate becomes U+FFFD.
    return lorra_text::Utf8::FromUtf16(units);
}

std::string VD_Utility::BytesToString(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
}

std::string VD_Utility::ToUnicode(std::string_view S) {
    std::string out;
    std::u16string units; // consecutive escapes, so that a surrogate pair makes one character
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == '\\' && i + 6 <= S.size() && (S[i + 1] == 'u' || S[i + 1] == 'U')) {
            uint32_t c = 0;
            auto r = std::from_chars(S.data() + i + 2, S.data() + i + 6, c, 16);
            // All four characters must be hex digits; otherwise the backslash is copied as
            // ordinary text.
            if (r.ec == std::errc() && r.ptr == S.data() + i + 6) {
                units.push_back(static_cast<char16_t>(c));
                // Five here and one from the loop step over the six characters of the escape.
                i += 5;
                continue;
            }
        }
        // Collected escapes are written out before the ordinary character, which keeps the order
        // of the text.
        out += lorra_text::Utf8::FromUtf16(units);
        units.clear();
        out.push_back(S[i]);
    }
    // Writes out the escapes that end the text, which no later character would flush.
    out += lorra_text::Utf8::FromUtf16(units);
    return out;
}

// The separator follows each value, the last one included: "a" and "b" with "," give "a,b,". An
// empty list gives "".
std::string VD_Utility::GetSeperatedValues(const std::vector<std::string>& values,
                                           std::string_view seperation) {
    std::string out;
    for (const auto& v : values) {
        out += v;
        out += seperation;
    }
    return out;
}

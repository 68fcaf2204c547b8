#pragma once
// Helpers over texts, lists, dates and the two JSON shapes. Both shapes (the object model and
// the reader's plain tables) are one type here: nlohmann's ordered_json keeps insertion order,
// 64-bit integers apart from floats, texts, booleans and null, which is all a table holds.

#include "client/DateTime.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VD_Extensions {
public:
    using Json = nlohmann::ordered_json;

    // Deeper nesting than this is refused by the decoders below rather than walked.
    static constexpr int MaxJsonDepth = 256;

    // Compact JSON text: no spaces or line breaks; broken UTF-8 in a text is written as U+FFFD.
    static std::string toJson(const Json& value);
    // An object table; an empty or undecodable text gives an empty table, a text holding
    // something other than an object gives none.
    static std::optional<Json> toHashtable(std::string_view json);
    // The object's text decoded again (a JSON value from the object model).
    template <class J>
    requires std::same_as<J, Json>
    static std::optional<Json> toHashtable(const J& object) {
        return toHashtable(std::string_view(toJson(object)));
    }
    // Parsed object or array; anything else (or text that does not parse) throws.
    static Json toJObject(std::string_view json);
    static Json toJArrayList(std::string_view json);
    // A list; none when the text is not an array.
    static std::optional<Json> toArrayList(std::string_view json);
    static std::optional<Json> arrayListFromJson(std::string_view json);
    // The elements as texts: a text element as it is, any other as its JSON text.
    static std::vector<std::string> toList(const Json& array);
    // Typed copies; an entry of the wrong kind throws.
    template <class T>
    static std::map<std::string, T> ToDictionary(const Json& table) {
        std::map<std::string, T> out;
        for (auto it = table.begin(); it != table.end(); ++it) out.emplace(it.key(), it->get<T>());
        return out;
    }
    template <class T>
    static std::vector<T> ToGenericList(const Json& list) {
        std::vector<T> out;
        for (const auto& v : list) out.push_back(v.get<T>());
        return out;
    }
    template <class T>
    static std::vector<T> Clone(const std::vector<T>& list) {
        return list;
    }

    // Reorders in place: Fisher-Yates from the end, with a freshly seeded generator.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        std::mt19937 generator(seed);
        for (size_t n = list.size(); n >= 2; --n) {
            std::uniform_int_distribution<size_t> pick(0, n - 1);
            using std::swap;
            swap(list[pick(generator)], list[n - 1]);
        }
    }

    // Texts; lengths count code points.
    static std::string CutoutString(std::string_view content, int length);
    static std::string CutoutShortString(std::string_view content);
    static std::string TrimFirstWhiteSpaces(std::string_view origString);
    static std::string SeperateAsString(const std::vector<std::string>& contentArray,
                                        std::string_view seperator);
    static std::vector<std::string> TrimWhiteSpaces(const std::vector<std::string>& contentArray);
    static std::string EncodeString(std::string_view strOrig);
    // The address pattern searched anywhere in the text, which must not end with ".". Texts
    // longer than MaxEmailTextLength are refused unread.
    static bool IsValidEmailAddress(std::string_view s);
    static constexpr size_t MaxEmailTextLength = 320;

    // Dates and times.
    static std::string toPrettyDate(DateTime d, bool bUTC);
    // "HH:MM:SS" of the hours, minutes and seconds components of the span (days not shown;
    // a past date gives negative components).
    static std::string toHumanReadableTimeLeft(DateTime date);
    static std::string toHumanReadableTimeLeft(DateTime date, DateTime now);
    static std::string toHumanReadableTimeLeft(int64_t seconds);
    // "H : M : S sec(s)": whole hours, minutes within the hour, seconds within the minute.
    static std::string GetTimeFromTick(int64_t tick);
    // yyyy-MM-ddTHH:mm:ss
    static std::string ConvertToISODate(DateTime date);
    // 100-nanosecond ticks since the start of year 1.
    static DateTime ParseDateFromTick(int64_t tick);
    static TimeSpan CalculateTimeSpan(DateTime d1, DateTime d2);

    // True when the text's arrays and objects nest no deeper than `limit`.
    static bool JsonDepthWithin(std::string_view json, int limit = MaxJsonDepth);
};

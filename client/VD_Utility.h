#pragma once
// Display texts: shortened texts and relative dates; the field readers over both JSON shapes
// (absent data is a null value) and the conversions used with them.

#include "client/DateTime.h"
#include "client/VD_Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VD_Utility {
public:
    // Longer than `length` characters: the first `length` and "..."; else unchanged.
    // Characters are code points, so a Myanmar letter is never cut in half.
    static std::string CutoutString(std::string_view strVal, int length);

    // "just now", "5 minutes ago", "yesterday", "2 weeks ago"..., or the short date (MM/dd/yyyy)
    // beyond 30 days or in the future by a day or more. `now` is UTC when bUTC, else local.
    static std::string GetPrettyDate(DateTime d, bool bUTC);
    static std::string GetPrettyDate(DateTime d, DateTime now);

    // The current date and time: UTC, or the local wall clock.
    static DateTime Now(bool utc);

    // Field readers. A missing member, or data that is not an object, reads as the default.
    static std::string ParseString(const VD_JObject& data, std::string_view name);
    static std::string ParseString(const VD_JObject& data, std::string_view name, bool bCleanLine);
    static std::string ParseString(const VD_Table& data, std::string_view name);
    static int32_t ParseInt(const VD_JObject& data, std::string_view name);
    static int32_t ParseInt(const VD_Table& data, std::string_view name);
    static int64_t ParseLong(const VD_Table& data, std::string_view name);
    static float ParseFloat(const VD_JObject& data, std::string_view name);
    static float ParseFloat(const VD_Table& data, std::string_view name);
    static double ParseDouble(const VD_JObject& data, std::string_view name);
    static double ParseDouble(const VD_Table& data, std::string_view name);
    static bool ParseBool(const VD_JObject& data, std::string_view name);
    static bool ParseBool(const VD_Table& data, std::string_view name);
    // The current UTC time when missing or not a date.
    static DateTime ParseDate(const VD_JObject& data, std::string_view name);
    static DateTime ParseDate(const VD_Table& data, std::string_view name);
    static VD_JObject ParseHashtable(const VD_JObject& data, std::string_view name);
    static VD_Table ParseHashtable(const VD_Table& data, std::string_view name);
    static VD_JObject ParseArray(const VD_JObject& data, std::string_view name);
    static VD_Table ParseArrayList(const VD_Table& data, std::string_view name);
    // Writes `newData` under `strNewField` (or `field` when that is "") when `field` is present.
    static void SetString(VD_JObject& data, std::string_view field, std::string_view strNewField,
                          std::string_view newData);
    static void IncreaseDataCount(VD_Table& data, std::string_view name, int32_t count);

    // The same conversions on a bare text.
    static int32_t ParseInt(std::string_view value);
    static float ParseFloat(std::string_view name);
    static double ParseDouble(std::string_view name);
    static DateTime ParseDate(std::string_view strDateTime);
    // A date-time text (ISO 8601 forms, with or without a zone or fraction; a space in place of
    // "T"; a date alone) as UTC; none when it is not one.
    static std::optional<DateTime> TryParseDate(std::string_view text);

    // The text form of a value: a text as it is, a number in plain decimal, a boolean as
    // "true"/"false", null as "", an object or array as its compact JSON text.
    static std::string TextForm(const VD_JObject& value);
    static std::string TextForm(const VD_Table& value);

    static VD_Table ConvertDictToHash(const std::map<std::string, VD_Table>& dict);
    static VD_Table ConvertListToArrayList(const std::vector<VD_Table>& list);
    // UTF-16 little-endian bytes of the text, and back.
    static std::string GetBytes(std::string_view str);
    static std::string GetString(std::string_view bytes);
    // UTF-8 bytes as text, a leading byte-order mark dropped.
    static std::string BytesToString(std::string_view bytes);
    // "\u1000"-style escapes turned into the characters they name.
    static std::string ToUnicode(std::string_view S);
    static std::string GetSeperatedValues(const std::vector<std::string>& values,
                                          std::string_view seperation);
};

#include "client/VD_Utility.h"

#include <date/date.h>

#include <ctime>

namespace {

// Byte length of the first `count` code points of UTF-8 text, and whether text was left over.
size_t prefixBytes(std::string_view text, size_t count, bool& longer) {
    size_t i = 0, seen = 0;
    while (i < text.size() && seen < count) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++seen;
    }
    longer = i < text.size();
    return i;
}

} // namespace

std::string VD_Utility::CutoutString(std::string_view strVal, int length) {
    bool longer = false;
    size_t bytes = prefixBytes(strVal, static_cast<size_t>(std::max(length, 0)), longer);
    if (!longer) return std::string(strVal);
    return std::string(strVal.substr(0, bytes)) + "...";
}

DateTime VD_Utility::Now(bool utc) {
    auto now = std::chrono::time_point_cast<TimeSpan>(std::chrono::system_clock::now());
    if (utc) return now;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    return now + std::chrono::seconds(local.tm_gmtoff);
}

std::string VD_Utility::GetPrettyDate(DateTime d, bool bUTC) {
    return GetPrettyDate(d, Now(bUTC));
}

std::string VD_Utility::GetPrettyDate(DateTime d, DateTime now) {
    using namespace std::chrono;
    TimeSpan span = now - d;
    // Truncation toward zero, as the span's total days and seconds.
    int64_t days = duration_cast<date::days>(span).count();
    int64_t secs = duration_cast<seconds>(span).count();
    if (days < 0 || days > 30) return date::format("%m/%d/%Y", floor<seconds>(d));
    if (days == 1) return "yesterday";
    if (days == 0) {
        if (secs < 60) return "just now";
        if (secs < 120) return "1 minute ago";
        if (secs < 3600) return std::to_string(secs / 60) + " minutes ago";
        if (secs < 7200) return "1 hour ago";
        return std::to_string(secs / 3600) + " hours ago";
    }
    if (days >= 7) return std::to_string((days + 6) / 7) + " weeks ago";
    return std::to_string(days) + " days ago";
}

/*
 * Stores named events as text lines in a local file and reads them back. Writing escapes the name
 * and values, joins them behind a tag and a time, and appends the line; reading cuts the file at
 * line feeds and reverses those steps, dropping lines that do not parse. The escaping lets the
 * reader split on raw tabs and equals signs before it decodes anything, so both directions must
 * agree on the escaped bytes.
 */
#include "engine/platform/AnalyticsService.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <charconv>
#include <chrono>

namespace engine {
namespace {

// Fields are separated by tabs and values by "="; those, "%" and line ends travel as %XX.
std::string Escape(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // The percent sign is in the set too, or a name holding the text %3D would come back as an
        // equals sign.
        if (c == '%' || c == '\t' || c == '=' || c == '\n' || c == '\r') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Takes upper-case digits only, the form Escape writes; -1 marks anything else, so a lower-case
// %3d fails its line.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow: for the text %4 the size is 2 and i + 2 is 2, so it is refused
        // as cut short.
        if (i + 2 >= text.size()) return false;
        const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
        // For the last part end is npos, and substr clamps the huge length to the rest of the
        // line. An empty line gives one empty part, not none.
        parts.push_back(line.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Marks a line as one of ours, so a line of some other file is never read as an event.
constexpr std::string_view kTag = "event";

} // namespace

std::filesystem::path AnalyticsService::File() {
    return std::filesystem::path(Application::persistentDataPath()) / "analytics-events.log";
}

std::string AnalyticsService::Encode(const Event& event) {
    std::string line =
        std::string(kTag) + "\t" + std::to_string(event.unixSeconds) + "\t" + Escape(event.name);
    for (const auto& [key, value] : event.values) line += "\t" + Escape(key) + "=" + Escape(value);
    return line;
}

bool AnalyticsService::Decode(std::string_view line, Event& event) {
    const auto fields = Split(line, '\t');
    if (fields.size() < 3 || fields[0] != kTag) return false;
    // Filled aside and moved out at the end, so a refused line leaves the caller's event as it
    // was.
    Event e;
    const auto time = fields[1];
    const auto [end, error] =
        std::from_chars(time.data(), time.data() + time.size(), e.unixSeconds);
    // The whole field has to be a number: 12x stops at the x and is refused.
    if (error != std::errc() || end != time.data() + time.size()) return false;
    if (!Unescape(fields[2], e.name) || e.name.empty()) return false;
    for (size_t i = 3; i < fields.size(); ++i) {
        const auto pair = Split(fields[i], '=');
        // Encode escapes equals signs inside keys and values, so a field such as a=b=c, with three
        // parts, is refused.
        if (pair.size() != 2) return false;
        std::string key, value;
        if (!Unescape(pair[0], key) || !Unescape(pair[1], value)) return false;
        e.values.emplace_back(std::move(key), std::move(value));
    }
    event = std::move(e);
    return true;
}

bool AnalyticsService::CustomEvent(std::string_view name, const Values& values) {
    if (name.empty()) {
        Log::Warning("An analytics event without a name was dropped");
        return false;
    }
    Event event{std::string(name), values,
                std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count()};
    // Files::AppendLine writes the line and its line feed in one write and flushes it.
    if (Files::AppendLine(File(), Encode(event))) return true;
    Log::Warning("The analytics event \"" + std::string(name) + "\" was dropped");
    return false;
}

std::vector<AnalyticsService::Event>
AnalyticsService::ReadEvents(const std::filesystem::path& file) {
    std::vector<Event> events;
    const auto text = Files::ReadAll(file);
    if (!text) return events;
    size_t start = 0;
    while (start < text->size()) {
        const size_t end = text->find('\n', start);
        // No line feed: a write the process did not finish.
        if (end == std::string::npos) break;
        Event e;
        if (Decode(std::string_view(*text).substr(start, end - start), e))
            events.push_back(std::move(e));
        start = end + 1;
    }
    return events;
}

} // namespace engine

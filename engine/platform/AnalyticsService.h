#pragma once
// The platform's analytics service for named custom events: each event is one line appended, in
// one write, to a local file of the data folder, so a crash can tear at most the last line, which
// the reader then skips. An event that cannot be written is dropped: the app never notices.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AnalyticsService {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;

    struct Event {
        std::string name;
        Values values;
        long long unixSeconds = 0;
    };

    // The events file: persistentDataPath()/"analytics-events.log".
    static std::filesystem::path File();

    // Appends the event; false (logged) when it was dropped.
    static bool CustomEvent(std::string_view name, const Values& values);

    // The events of a file in their order. Lines that are not whole events (a torn last line, a
    // line from a damaged file) are skipped.
    static std::vector<Event> ReadEvents(const std::filesystem::path& file);

    // One event's line without its line feed, and back.
    static std::string Encode(const Event& event);
    static bool Decode(std::string_view line, Event& event);
};

} // namespace engine

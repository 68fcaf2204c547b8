/*
 * Turns one line of JSON into a WebViewEvent: the line is parsed, its "event" name is looked up in
 * a table, and the fields are filled once a name matches, so a false return leaves the caller's
 * event untouched.
 */
#include "engine/web/helper/HelperEvents.h"

#include "engine/core/Log.h"
#include "engine/web/helper/HelperProtocol.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <utility>

namespace engine::webhelper {

bool ReadEvent(const std::string& line, WebViewEvent& event) {
    // With exceptions off, broken JSON parses to a discarded value, which is_object rejects just
    // as it rejects an array or a number.
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object() || !e.contains("event") || !e["event"].is_string()) {
        Log::Warning("Web view helper: unreadable line \"" + line.substr(0, 80) + "\"");
        return false;
    }
    using Kind = WebViewEvent::Kind;
    static const std::pair<std::string_view, Kind> kinds[] = {
        {kNavigation, Kind::Navigation},
        {kLoaded, Kind::Loaded},
        {kTitle, Kind::Title},
        {kScriptResult, Kind::ScriptResult},
        {kScriptFailed, Kind::ScriptFailed},
        {kFailed, Kind::Failed},
        {kBackKey, Kind::BackKey},
        {kCloseRequested, Kind::CloseRequested},
        {kMessage, Kind::Message},
    };
    const std::string name = e["event"];
    for (const auto& [wire, kind] : kinds) {
        if (name != wire) continue;
        // Missing keys and non-string values read as empty: {"event":"back"} gives a BackKey with
        // no url or text.
        auto text = [&](const char* key) {
            return e.contains(key) && e[key].is_string() ? e[key].get<std::string>()
                                                         : std::string();
        };
        event.kind = kind;
        event.url = text("url");
        event.text = text("text");
        event.scriptId = e.contains("id") && e["id"].is_number_integer() ? e["id"].get<int>() : 0;
        return true;
    }
    return false; // "ready", and whatever a newer helper adds
}

} // namespace engine::webhelper

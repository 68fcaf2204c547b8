#pragma once
// The running application: frame rate, background running, quit, pause and focus, the persistent
// data folder and opening an address with the system.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Application {
public:
    // Who the engine runs for, named once by the program before anything else: `name` names the
    // data and settings folders, the window and the HTTP user agent; the environment overrides
    // are read as <envPrefix>_DATA_DIR and <envPrefix>_PREFS.
    struct Identity {
        std::string name = "engine_app";
        std::string envPrefix = "ENGINE_APP";
    };
    static void SetIdentity(Identity identity);
    static const Identity& identity();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool runInBackground();
    static void SetRunInBackground(bool value);

    // Asks the runner to end after the current frame.
    static void Quit();
    static bool quitRequested();
    static bool isPaused();
    static bool isFocused();

    // The folder for the app's data files. On the desktop: the folder set by SetPersistentDataPath
    // (the --data-dir option), else $<envPrefix>_DATA_DIR, else $XDG_DATA_HOME/<name>, else
    // ~/.local/share/<name>. Created (owner only) when first asked for.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);

    // "android" on Android, "desktop" elsewhere.
    static std::string_view platform();

    // Opens an address with the system (the browser, the store). Addresses that do not start with
    // a scheme ("https:", "mailto:") are refused with a log line.
    static bool OpenURL(std::string_view url);
    // Replaces how addresses are opened (the headless runner records them instead).
    static void SetUrlOpener(std::function<bool(std::string_view)> opener);
    // Puts a text on the system clipboard; false when there is none (the window's runner
    // installs it, the headless runner records the text).
    static bool SetClipboardText(std::string_view text);
    static void SetClipboardWriter(std::function<bool(std::string_view)> writer);

    // Called by the runners.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    static void Reset();
};

} // namespace engine

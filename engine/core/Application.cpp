/*
 * Keeps the process-wide application state behind static functions: the settings and flags, the
 * hooks for opening addresses and writing the clipboard, and the data folder. It all lives in one
 * State object that state() hands out. Pause and focus reports store the new flag and then pass it
 * to the current world, while Quit merely raises a flag for a runner to poll. The data folder is
 * resolved and created on the first request, so the identity has to be set before that.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace engine {
namespace {

struct State {
    int targetFrameRate = 60;
    bool runInBackground = false;
    bool quit = false;
    bool paused = false;
    bool focused = true;
    Application::Identity identity;
    std::string dataPath;
    bool dataPathReady = false;
    std::function<bool(std::string_view)> opener;
    std::function<bool(std::string_view)> clipboard;
};

State& state() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    static State s;
    return s;
}

std::string DefaultDataPath() {
    const Application::Identity& id = state().identity;
    // With the default identity this reads ENGINE_APP_DATA_DIR. Here and below, a variable that is
    // set but empty counts as unset; the last fallback is relative to the working directory.
    const std::string override = id.envPrefix + "_DATA_DIR";
    if (const char* env = std::getenv(override.c_str()); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/" + id.name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/" + id.name;
    return id.name + "_data";
}

bool HasScheme(std::string_view url) {
    // "mailto:x" passes; ":x" fails on the empty scheme and "a/b:c" on the slash before the colon.
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool OpenWithSystem(std::string_view url) {
    // Passed as one argument, never through a shell.
    std::string arg(url);
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Could not start xdg-open to open an address");
        return false;
    }
    // Without waitpid the ended child would stay a zombie, and waiting here would block the
    // caller. True therefore means that xdg-open started, not that the address opened.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace

void Application::SetIdentity(Identity identity) {
    state().identity = std::move(identity);
}

const Application::Identity& Application::identity() {
    return state().identity;
}

int Application::targetFrameRate() {
    return state().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    state().targetFrameRate = fps;
}
bool Application::runInBackground() {
    return state().runInBackground;
}
void Application::SetRunInBackground(bool value) {
    state().runInBackground = value;
}

void Application::Quit() {
    state().quit = true;
}
bool Application::quitRequested() {
    return state().quit;
}
bool Application::isPaused() {
    return state().paused;
}
bool Application::isFocused() {
    return state().focused;
}

const std::string& Application::persistentDataPath() {
    State& s = state();
    if (!s.dataPathReady) {
        if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
        std::error_code ec;
        std::filesystem::create_directories(s.dataPath, ec);
        if (ec)
            Log::Error("Could not create the data folder " + s.dataPath + ": " + ec.message());
        else
            std::filesystem::permissions(s.dataPath, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
        // Set even when creation failed, so the error is logged once and later calls return the
        // same path without another try.
        s.dataPathReady = true;
    }
    return s.dataPath;
}

void Application::SetPersistentDataPath(std::string path) {
    state().dataPath = std::move(path);
    // Makes the next request create the new folder; an empty path brings the default back.
    state().dataPathReady = false;
}

std::string_view Application::platform() {
#ifdef __ANDROID__
    return "android";
#else
    return "desktop";
#endif
}

bool Application::OpenURL(std::string_view url) {
    if (!HasScheme(url)) {
        Log::Warning("Refusing to open an address without a scheme");
        return false;
    }
    // An installed opener decides alone: when it returns false, xdg-open is not tried.
    if (state().opener) return state().opener(url);
    return OpenWithSystem(url);
}

void Application::SetUrlOpener(std::function<bool(std::string_view)> opener) {
    state().opener = std::move(opener);
}

bool Application::SetClipboardText(std::string_view text) {
    if (!state().clipboard) {
        Log::Warning("No clipboard on this system");
        return false;
    }
    return state().clipboard(text);
}

void Application::SetClipboardWriter(std::function<bool(std::string_view)> writer) {
    state().clipboard = std::move(writer);
}

void Application::NotifyPause(bool paused) {
    // Repeated reports stop here, so the world hears only of changes. The flag is stored before
    // the world is told, so a hook that reads isPaused sees the new value.
    if (state().paused == paused) return;
    state().paused = paused;
    if (World* w = World::Current()) w->NotifyPause(paused);
}

void Application::NotifyFocus(bool focused) {
    if (state().focused == focused) return;
    state().focused = focused;
    if (World* w = World::Current()) w->NotifyFocus(focused);
}

void Application::Reset() {
    // The identity and data path are left alone; HeadlessRunner counts on that when its dataDir is
    // empty.
    State& s = state();
    s.targetFrameRate = 60;
    s.runInBackground = false;
    s.quit = false;
    s.paused = false;
    s.focused = true;
    s.opener = nullptr;
    s.clipboard = nullptr;
}

} // namespace engine

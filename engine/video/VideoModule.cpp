/*
 * Finds the video module on disk, loads it into the process and asks its entry point for backends.
 * Create and SetPath take the same mutex, and the helpers that read the path rely on it being
 * held. Load walks the candidate files until one yields the entry function, then keeps that
 * function for later calls. A failed search is not remembered, so the next Create looks again.
 */
#include "engine/video/VideoModule.h"

#include "engine/core/Log.h"
#include "engine/video/VideoBackend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace engine::VideoModule {

namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::string& Path() {
    static std::string path;
    return path;
}

// With the program at /opt/game/bin/app this gives /opt/game/bin/liblorra_video.so, then
// /opt/game/lib/liblorra_video.so. If the link cannot be read, only the bare name is left, which
// is checked against the working directory.
std::vector<std::filesystem::path> Candidates() {
    if (!Path().empty()) return {Path()};
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {kFileName};
    const std::filesystem::path folder = self.parent_path();
    return {folder / kFileName, folder.parent_path() / "lib" / kFileName};
}

// Loaded once and kept: its code backs every backend made from it.
CreateFunction Load(std::string& error) {
    static CreateFunction create = nullptr;
    static std::string loadedFrom;
    // loadedFrom holds the path set at load time, empty for the default places. A different
    // non-empty path therefore loads again, while clearing the path keeps the module already in
    // use.
    if (create != nullptr && (Path().empty() || Path() == loadedFrom)) return create;
    std::string why;
    for (const std::filesystem::path& file : Candidates()) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            why = "the video module " + file.string() + " is missing";
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        // Every symbol bound now: a module that does not fit the program fails here, not later.
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* text = ::dlerror();
            why = "the video module " + file.string() + " does not load: " + (text ? text : "?");
            continue;
        }
        auto* found = reinterpret_cast<CreateFunction>(::dlsym(handle, kCreateSymbol));
        if (found == nullptr) {
            why = "the video module " + file.string() + " has no " + kCreateSymbol;
            continue;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        Log::Info("Video module loaded from " + file.string() + " in " +
                  std::to_string(static_cast<int>(ms + 0.5)) + " ms");
        create = found;
        loadedFrom = Path();
        return create;
    }
    // Each failed candidate overwrites the reason, so the caller reads about the last one tried.
    error = why;
    return nullptr;
}

} // namespace

std::unique_ptr<VideoBackend> Create(Ref<AudioSource> source, std::string& error) {
    std::lock_guard<std::mutex> hold(Lock());
    CreateFunction create = Load(error);
    if (create == nullptr) return nullptr;
    // The entry point gets the address of this local Ref, valid only during the call, and copies
    // it into the backend.
    return std::unique_ptr<VideoBackend>(create(&source));
}

void SetPath(std::string path) {
    std::lock_guard<std::mutex> hold(Lock());
    Path() = std::move(path);
}

} // namespace engine::VideoModule

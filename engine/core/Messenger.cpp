/*
 * Hands out listener ids and keeps the tables' clearing functions, so one call can empty tables of
 * many argument types.
 */
#include "engine/core/Messenger.h"

namespace engine {
namespace detail {
namespace {
std::mutex g_cleanupMutex;
std::vector<std::function<void()>>& cleanups() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

ListenerId NextListenerId() {
    static std::atomic<ListenerId> next{1};
    return next.fetch_add(1);
}

void RegisterTableCleanup(std::function<void()> clear) {
    std::lock_guard lock(g_cleanupMutex);
    cleanups().push_back(std::move(clear));
}

} // namespace detail

void Messenger::Cleanup() {
    std::vector<std::function<void()>> list;
    {
        // Copies under the lock and runs after it, so a clear can register a table without
        // deadlock.
        std::lock_guard lock(detail::g_cleanupMutex);
        list = detail::cleanups();
    }
    for (auto& clear : list) clear();
}

} // namespace engine

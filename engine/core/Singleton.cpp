/*
 * Collects reset callbacks under a lock and runs them on request; the list is kept, so they can
 * run again.
 */
#include "engine/core/Singleton.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

namespace detail {
void RegisterSingletonReset(std::function<void()> reset) {
    std::lock_guard lock(g_mutex);
    resets().push_back(std::move(reset));
}
} // namespace detail

void ForgetSceneSingletons() {
    std::vector<std::function<void()>> list;
    {
        // The callbacks run on a copy, after the lock is released, so one may register another
        // without deadlock.
        std::lock_guard lock(g_mutex);
        list = resets();
    }
    for (auto& reset : list) reset();
}

} // namespace engine

#pragma once
// The application-wide broadcaster of named events with zero, one or two typed arguments.
// Each argument signature has its own table, so one name with two signatures is two events.
// Tables change under a lock; delivery is synchronous, in subscription order, on the caller's
// thread. A listener removed during a delivery is not called after its removal; one added
// during a delivery is first called by the next delivery.

#include "engine/core/MessageName.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

namespace detail {

ListenerId NextListenerId();

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class... Args>
class EventTable {
public:
    using Fn = std::function<void(Args...)>;

    static EventTable& Get() {
        static EventTable table;
        return table;
    }

    ListenerId Add(std::string_view name, Fn fn) {
        auto entry = std::make_shared<Entry>(NextListenerId(), std::move(fn));
        std::lock_guard lock(mutex_);
        auto it = lists_.find(name);
        auto next = std::make_shared<List>();
        if (it != lists_.end()) *next = *it->second;
        next->push_back(entry);
        if (it != lists_.end())
            it->second = std::move(next);
        else
            lists_.emplace(std::string(name), std::move(next));
        return entry->id;
    }

    bool Remove(std::string_view name, ListenerId id) {
        std::lock_guard lock(mutex_);
        auto it = lists_.find(name);
        if (it == lists_.end()) return false;
        auto next = std::make_shared<List>();
        bool found = false;
        for (const auto& e : *it->second) {
            if (e->id == id && !found) {
                e->alive.store(false, std::memory_order_release);
                found = true;
            } else {
                next->push_back(e);
            }
        }
        if (next->empty())
            lists_.erase(it);
        else
            it->second = std::move(next);
        return found;
    }

    void Invoke(std::string_view name, Args... args) {
        std::shared_ptr<const List> list;
        {
            std::lock_guard lock(mutex_);
            auto it = lists_.find(name);
            if (it == lists_.end()) return;
            list = it->second;
        }
        for (const auto& e : *list)
            if (e->alive.load(std::memory_order_acquire)) e->fn(args...);
    }

    bool Has(std::string_view name) {
        std::lock_guard lock(mutex_);
        return lists_.find(name) != lists_.end();
    }

    size_t Count(std::string_view name) {
        std::lock_guard lock(mutex_);
        auto it = lists_.find(name);
        return it == lists_.end() ? 0 : it->second->size();
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        for (auto& [name, list] : lists_)
            for (const auto& e : *list) e->alive.store(false);
        lists_.clear();
    }

private:
    struct Entry {
        Entry(ListenerId i, Fn f) : id(i), fn(std::move(f)) {}
        ListenerId id;
        Fn fn;
        std::atomic<bool> alive{true};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    std::mutex mutex_;
    // Each list is replaced, never changed in place, so a delivery walks a stable snapshot.
    std::unordered_map<std::string, std::shared_ptr<const List>, StringHash, std::equal_to<>>
        lists_;
};

void RegisterTableCleanup(std::function<void()> clear);

} // namespace detail

class Messenger {
public:
    template <class... Args>
    static ListenerId AddListener(MessageName name,
                                  std::type_identity_t<std::function<void(Args...)>> handler) {
        EnsureCleanup<Args...>();
        return detail::EventTable<Args...>::Get().Add(name.view(), std::move(handler));
    }
    static ListenerId AddListener(MessageName name, std::function<void()> handler) {
        return AddListener<>(name, std::move(handler));
    }

    template <class... Args>
    static bool RemoveListener(MessageName name, ListenerId id) {
        return detail::EventTable<Args...>::Get().Remove(name.view(), id);
    }

    template <class... Args>
    static void Invoke(MessageName name, std::type_identity_t<Args>... args) {
        detail::EventTable<Args...>::Get().Invoke(name.view(), args...);
    }
    static void Invoke(MessageName name) { detail::EventTable<>::Get().Invoke(name.view()); }

    template <class... Args>
    static size_t ListenerCount(MessageName name) {
        return detail::EventTable<Args...>::Get().Count(name.view());
    }

    // Drops every listener of every signature (tests, and the application's end).
    static void Cleanup();

private:
    template <class... Args>
    static void EnsureCleanup() {
        static const bool registered = [] {
            detail::RegisterTableCleanup([] { detail::EventTable<Args...>::Get().Clear(); });
            return true;
        }();
        (void)registered;
    }
};

} // namespace engine

#pragma once
// One multicast event of the client hub: handlers with one typed argument, called in the order
// they subscribed. Adding and removing swap the whole handler list atomically (retried until
// the swap holds), so any thread may subscribe; a firing calls the list it found when it began,
// whatever its handlers add or remove meanwhile.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

template <class T>
class VD_Event {
public:
    using Handler = std::function<void(T)>;
    using Id = uint64_t;

    VD_Event() : list_(std::make_shared<const List>()) {}
    VD_Event(const VD_Event&) = delete;
    VD_Event& operator=(const VD_Event&) = delete;

    Id Add(Handler handler) {
        Id id = next_.fetch_add(1);
        Update([&](List& l) { l.push_back({id, handler}); });
        return id;
    }
    void Remove(Id id) {
        Update([&](List& l) { std::erase_if(l, [id](const Entry& e) { return e.id == id; }); });
    }
    void Clear() {
        Update([](List& l) { l.clear(); });
    }
    size_t Count() const { return Load()->size(); }
    bool Empty() const { return Count() == 0; }

    void Fire(T argument) const {
        std::shared_ptr<const List> now = Load();
        for (const Entry& e : *now) e.fn(argument);
    }

private:
    struct Entry {
        Id id;
        Handler fn;
    };
    using List = std::vector<Entry>;

    template <class Change>
    void Update(Change change) {
        std::shared_ptr<const List> seen = Load();
        for (;;) {
            auto next = std::make_shared<List>(*seen);
            change(*next);
            if (CompareExchange(seen, std::move(next))) return;
        }
    }

    // The pointer itself is read and swapped under a small lock: the standard library's atomic
    // shared pointer releases its lock after a read with relaxed order, so that read is not
    // ordered before another thread's swap (ThreadSanitizer reports it).
    std::shared_ptr<const List> Load() const {
        std::lock_guard lock(mutex_);
        return list_;
    }
    bool CompareExchange(std::shared_ptr<const List>& seen, std::shared_ptr<const List> desired) {
        std::shared_ptr<const List> dropped; // its handlers are destroyed outside the lock
        std::lock_guard lock(mutex_);
        if (list_ != seen) {
            dropped = std::exchange(seen, list_);
            return false;
        }
        dropped = std::exchange(list_, std::move(desired));
        return true;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
    std::atomic<Id> next_{1};
};

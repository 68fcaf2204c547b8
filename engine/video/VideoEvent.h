#pragma once
// A player's event (stopped, end reached): handlers are added and removed by the id Add gives.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class VideoEvent {
public:
    using Handler = std::function<void()>;
    using Id = std::uint64_t;

    Id Add(Handler handler) {
        handlers_.emplace_back(++next_, std::move(handler));
        return next_;
    }
    void Remove(Id id) {
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    size_t count() const { return handlers_.size(); }

    // A handler may add or remove handlers; those removed before their turn are not called.
    void Raise() {
        std::vector<Id> ids;
        for (const auto& h : handlers_) ids.push_back(h.first);
        for (Id id : ids) {
            for (const auto& h : handlers_) {
                if (h.first != id) continue;
                Handler copy = h.second; // the handler may remove itself
                copy();
                break;
            }
        }
    }

private:
    std::vector<std::pair<Id, Handler>> handlers_;
    Id next_ = 0;
};

} // namespace engine

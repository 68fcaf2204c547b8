#pragma once
// A list of callbacks that a control calls when something happens (clicked, value changed).
// Listeners added or removed while it fires take effect at the next call.

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;
    int AddListener(Fn fn) {
        list_.emplace_back(next_, std::move(fn));
        return next_++;
    }
    void RemoveListener(int id) {
        std::erase_if(list_, [&](const auto& e) { return e.first == id; });
    }
    void RemoveAllListeners() { list_.clear(); }
    size_t listenerCount() const { return list_.size(); }
    void Invoke(Args... args) const {
        auto copy = list_;
        for (auto& [id, fn] : copy) fn(args...);
    }

private:
    std::vector<std::pair<int, Fn>> list_;
    int next_ = 1;
};

} // namespace engine::ui

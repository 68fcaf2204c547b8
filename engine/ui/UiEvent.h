#pragma once
// A list of callbacks that a control calls when something happens (clicked, value changed).
// Listeners added or removed while it fires take effect at the next call.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;
    int AddListener(Fn fn) {
        list_.emplace_back(next_, std::make_shared<Fn>(std::move(fn)));
        return next_++;
    }
    void RemoveListener(int id) {
        std::erase_if(list_, [&](const auto& e) { return e.first == id; });
    }
    void RemoveAllListeners() { list_.clear(); }
    size_t listenerCount() const { return list_.size(); }
    void Invoke(Args... args) const {
        // The listeners themselves are shared, not copied: a listener with state keeps it.
        auto copy = list_;
        for (auto& [id, fn] : copy) (*fn)(args...);
    }

private:
    std::vector<std::pair<int, std::shared_ptr<Fn>>> list_;
    int next_ = 1;
};

} // namespace engine::ui

/*
 * Pairs a raw pointer with the target's shared anchor, whose flag the Object destructor clears.
 * Reads go through get(), which checks that flag before giving out the pointer, so a handle can
 * outlive its target without keeping it alive.
 */
#pragma once
// A non-owning handle to an engine object that reads as null once its target is destroyed.

#include "engine/core/Object.h"

#include <memory>
#include <type_traits>

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        // Copies through get(), so a dead source yields an empty handle.
        Reset(other.get());
    }

    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
    // Null once the target is gone, so test the handle before using it.
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }

private:
    // The cast to Object needs T's full definition wherever a target is set.
    void Reset(T* target) {
        ptr_ = target;
        if (target)
            anchor_ = static_cast<const Object*>(target)->anchor();
        else
            anchor_.reset();
    }

    std::shared_ptr<detail::Anchor> anchor_;
    T* ptr_ = nullptr;
};

} // namespace engine

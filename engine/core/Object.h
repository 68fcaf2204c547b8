#pragma once
// The base of everything that lives in the object tree and can be pointed at through Ref<T>.

#include <memory>

namespace engine {

namespace detail {
// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct Anchor {
    bool alive = true;
};
} // namespace detail

class Object {
public:
    Object() : anchor_(std::make_shared<detail::Anchor>()) {}
    virtual ~Object() { anchor_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

private:
    std::shared_ptr<detail::Anchor> anchor_;
};

} // namespace engine

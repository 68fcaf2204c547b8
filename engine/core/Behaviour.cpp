/*
 * Gives a component its named handlers and passes its timed work on to the world. Handlers live in
 * a map here, while scheduled steps and sequences are kept by the world under this behaviour as
 * owner. Without a world, scheduling calls do nothing and queries answer false.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Behaviour::Behaviour() = default;

Behaviour::~Behaviour() {
    if (world_) world_->Unregister(this);
}

// The flag changes before Refresh, so the world sees the new state. Before the behaviour has a
// world only the flag changes, and the Refresh in GameObject::Attach picks it up.
void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (world_) world_->Refresh(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::Handle(MessageName name, std::function<void()> fn) {
    // A second handler under the same name replaces the first.
    handlers_[name.str()] = [fn = std::move(fn)](const Arg*) {
        fn();
        return HandlerResult::Handled;
    };
}

bool Behaviour::HasHandler(MessageName name) const {
    return handlers_.find(name.str()) != handlers_.end();
}

HandlerResult Behaviour::RunHandler(MessageName name, const Arg* arg) {
    auto it = handlers_.find(name.str());
    if (it == handlers_.end()) return HandlerResult::Missing;
    // Copied, so that a handler may replace itself while it runs.
    Handler fn = it->second;
    return fn(arg);
}

void Behaviour::Invoke(MessageName name, float delay) {
    // The rate of -1 marks a single run; InvokeRepeating cannot pass it, as it refuses rates up to
    // 0.00001.
    if (world_) world_->AddInvoke(this, name.str(), delay, -1);
}

void Behaviour::InvokeRepeating(MessageName name, float delay, float rate) {
    if (rate <= 0.00001f) {
        Log::Error("Invoke repeat rate has to be larger than 0.00001: " + name.str());
        return;
    }
    if (world_) world_->AddInvoke(this, name.str(), delay, rate);
}

void Behaviour::CancelInvoke() {
    if (world_) world_->CancelInvokes(this, {}, true);
}

void Behaviour::CancelInvoke(MessageName name) {
    if (world_) world_->CancelInvokes(this, name.view(), false);
}

bool Behaviour::IsInvoking() const {
    return world_ && world_->HasInvoke(this, {}, true);
}

bool Behaviour::IsInvoking(MessageName name) const {
    return world_ && world_->HasInvoke(this, name.view(), false);
}

SequenceHandle Behaviour::StartSequence(Sequence sequence) {
    if (!world_) return {};
    return world_->AddSequence(this, std::move(sequence));
}

void Behaviour::StopSequence(const SequenceHandle& handle) {
    auto state = handle.lock();
    // A handle whose sequence is gone, or belongs to another behaviour, is ignored.
    if (state && world_ && state->owner == this) world_->StopSequence(state);
}

void Behaviour::StopAllSequences() {
    if (world_) world_->StopSequences(this);
}

} // namespace engine

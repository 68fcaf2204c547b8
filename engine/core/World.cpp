/*
 * Owns the object tree and runs the hooks of its behaviours, phase by phase. Refresh wakes and
 * enables a behaviour and queues it for RunStart, after which the two update passes call it.
 * Destructions are queued, while unregistered behaviours and cancelled named steps leave marked
 * entries; SafePoint carries out the first and clears the second, so indexes into those lists hold
 * through the phases before it. Sequences are coroutines that run to their first wait when added
 * and are resumed by RunSequences once a wait is over.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {

World* g_current = nullptr;

void Preorder(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (const auto& ch : root->children()) Preorder(ch.get(), out);
}

std::vector<Behaviour*> BehavioursOf(GameObject* o) {
    std::vector<Behaviour*> out;
    for (const auto& c : o->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
    return out;
}

} // namespace

// Worlds stack: the new one becomes current and remembers the one before it, which the destructor
// puts back. This needs worlds to end in the reverse order of their creation.
World::World() : previous_(g_current) {
    g_current = this;
}

World::~World() {
    // g_current changes only after the teardown, so destroy hooks that read Current() get the same
    // world as before it.
    DestroyAll();
    if (g_current == this) g_current = previous_;
}

World* World::Current() {
    return g_current;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), this));
    GameObject* o = owned.get();
    o->parent_ = parent;
    if (parent) {
        // A parented object takes its active state from above; a root keeps the flag it was
        // constructed with. The tree owns the object and the caller gets a plain pointer.
        o->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    return o;
}

GameObject* World::Find(std::string_view path) const {
    // "Canvas/Panel" splits into the root name "Canvas" and the rest "Panel". Roots may share a
    // name: when one lacks the rest of the path, the next of that name is tried.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// ---- registry and lifecycle ----

void World::Register(Behaviour* b) {
    b->world_ = this;
    // The stored index lets Unregister reach the slot without a search; SafePoint renumbers it
    // when it closes gaps.
    b->registryIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    ++liveBehaviours_;
}

void World::Unregister(Behaviour* b) {
    if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b) {
        // The slot is emptied, not erased: RunUpdate and the other passes walk this list by index,
        // and erasing would shift a behaviour past them.
        behaviours_[b->registryIndex_] = nullptr;
        behavioursDirty_ = true;
        --liveBehaviours_;
    }
    std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
    CancelInvokes(b, {}, true);
    StopSequences(b);
    b->world_ = nullptr;
}

void World::Refresh(Behaviour* b) {
    if (b->pendingDestroy_ || tearingDown_) return;
    GameObject* o = b->gameObject();
    if (o->pendingDestroy_) return;
    // Awake runs once, the first time the object is active, even if the behaviour itself is
    // disabled. It may ask for destruction, so the flags are read again before OnEnable.
    if (o->activeInHierarchy_ && !b->awakened_) {
        b->awakened_ = true;
        b->Awake();
        if (b->pendingDestroy_ || o->pendingDestroy_) return;
    }
    bool want = b->enabled_ && o->activeInHierarchy_;
    if (want && !b->live_) {
        // live_ is set before the hook runs, so a nested Refresh from inside OnEnable sees the
        // state as settled and does not call it twice.
        b->live_ = true;
        if (!b->started_ && !b->queuedForStart_) {
            b->queuedForStart_ = true;
            pendingStart_.push_back(b);
        }
        b->OnEnable();
    } else if (!want && b->live_) {
        b->live_ = false;
        b->OnDisable();
    }
}

void World::RefreshSubtree(GameObject* root) {
    // Settle the active flags first, then run hooks: hooks may change the tree again.
    std::vector<Ref<GameObject>> changed;
    // Stops at a child whose flag does not change, since nothing below it can change either. The
    // root is forced, so its children are compared even when its own flag already fits. Switching
    // off a parent thus skips a child that was already off by itself.
    auto settle = [&](auto&& self, GameObject* o, bool force) -> void {
        bool now = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
        if (now == o->activeInHierarchy_ && !force) return;
        if (now != o->activeInHierarchy_) {
            o->activeInHierarchy_ = now;
            changed.push_back(o);
        }
        for (const auto& ch : o->children_) self(self, ch.get(), false);
    };
    settle(settle, root, true);
    for (auto& ref : changed) {
        GameObject* o = ref.get();
        if (!o) continue;
        // Weak references again, because a hook of one behaviour may remove another on the same
        // object.
        std::vector<Ref<Behaviour>> list;
        for (Behaviour* b : BehavioursOf(o)) list.push_back(b);
        for (auto& br : list) {
            Behaviour* b = br.get();
            if (!b) continue;
            // Sequences end with the object's active state, before OnDisable; disabling only the
            // behaviour goes through Refresh alone and leaves them running.
            if (!o->activeInHierarchy_) StopSequences(b);
            Refresh(b);
        }
    }
}

void World::RunStart() {
    std::vector<Behaviour*> list;
    // The swap leaves an empty queue, so a behaviour enabled by one of these Start calls waits for
    // the next RunStart.
    list.swap(pendingStart_);
    for (Behaviour* b : list) {
        if (!b) continue;
        b->queuedForStart_ = false;
        if (b->pendingDestroy_ || b->started_) continue;
        if (b->live_) {
            b->started_ = true;
            b->Start();
        }
        // Not enabled any more: it is queued again when it is next enabled.
    }
}

void World::RunUpdate() {
    // The count is taken up front and the slots are read by index, because Update may register
    // behaviours and make the vector reallocate.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->live_ && !b->pendingDestroy_) b->Update();
    }
}

void World::RunLateUpdate() {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->live_ && !b->pendingDestroy_) b->LateUpdate();
    }
}

// ---- destruction ----

void World::MarkSubtree(GameObject* object) {
    object->pendingDestroy_ = true;
    for (const auto& c : object->components_) c->pendingDestroy_ = true;
    for (const auto& ch : object->children_) MarkSubtree(ch.get());
}

void World::QueueDestroy(GameObject* object) {
    // An object already marked is queued itself or lies under a queued one, so a second request
    // adds nothing. Marking the whole subtree at once stops its updates for the rest of the frame.
    if (object->pendingDestroy_) return;
    MarkSubtree(object);
    destroyQueue_.push_back(object);
}

void World::QueueDestroy(Component* component) {
    if (component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    componentDestroyQueue_.push_back(component);
}

std::unique_ptr<GameObject> World::Detach(GameObject* object) {
    // The object must be in its parent's list or, without a parent, among the roots; the search
    // has no branch for not found.
    auto& list = object->parent_ ? object->parent_->children_ : roots_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

void World::DestroyNow(GameObject* object) {
    std::vector<GameObject*> list;
    Preorder(object, list);
    // The whole subtree goes through OnDisable before the first OnDestroy, parents ahead of
    // children, so no OnDestroy here meets a behaviour of the list still enabled.
    for (GameObject* o : list)
        for (Behaviour* b : BehavioursOf(o))
            if (b->live_) {
                b->live_ = false;
                b->OnDisable();
            }
    for (GameObject* o : list)
        for (Behaviour* b : BehavioursOf(o)) {
            StopSequences(b);
            CancelInvokes(b, {}, true);
            // A behaviour that never woke gets no OnDestroy, which keeps the two hooks paired.
            if (b->awakened_) b->OnDestroy();
        }
    // Taken out of the tree first, so destructors run when the list that held the object is
    // already settled.
    std::unique_ptr<GameObject> owned = Detach(object);
    owned.reset();
}

void World::DestroyComponentNow(Component* component) {
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        if (b->live_) {
            b->live_ = false;
            b->OnDisable();
        }
        StopSequences(b);
        CancelInvokes(b, {}, true);
        if (b->awakened_) b->OnDestroy();
    }
    auto& list = component->owner_->components_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
    // Erasing the owning pointer deletes the component, so it has to come after the hooks.
    if (it != list.end()) list.erase(it);
}

void World::SafePoint() {
    const double now = clock_.time();
    // A delayed destruction that is due joins the normal queue and is carried out below, in this
    // same call. Clearing the target marks the entry for removal, as does a target that has
    // already gone.
    for (auto& d : delayedDestroys_)
        if (d.due <= now + kTimeEpsilon) {
            if (GameObject* o = d.target.get()) QueueDestroy(o);
            d.target = nullptr;
        }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });

    // Destroy hooks may ask for more destructions; those happen in this safe point too.
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty());
         ++round) {
        // The queue is moved out so that hooks can add to a fresh one, which the next round takes.
        // After 64 rounds the remainder stays queued for the next safe point, which bounds hooks
        // that keep asking.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : components)
            if (Component* c = ref.get()) DestroyComponentNow(c);
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) DestroyNow(o);
    }

    if (behavioursDirty_) {
        std::erase(behaviours_, nullptr);
        // Closing the gaps moves later entries down, and Unregister trusts the index, so each one
        // is rewritten.
        for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->registryIndex_ = i;
        behavioursDirty_ = false;
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
    CompactSequences();
}

void World::DestroySceneObjects() {
    std::vector<Ref<GameObject>> doomed;
    // Only the root's flag counts: a persistent child under an ordinary root is destroyed with it.
    for (const auto& r : roots_)
        if (!r->persistent_) doomed.push_back(r.get());
    for (auto& ref : doomed)
        if (GameObject* o = ref.get()) QueueDestroy(o);
    SafePoint();
}

void World::DestroyAll() {
    std::vector<Ref<GameObject>> doomed;
    for (const auto& r : roots_) doomed.push_back(r.get());
    for (auto& ref : doomed)
        if (GameObject* o = ref.get()) QueueDestroy(o);
    SafePoint();
    // What destroy hooks created may still be in the tree. The flag makes Refresh return at once,
    // so deleting these leftovers wakes or enables nothing.
    tearingDown_ = true;
    roots_.clear();
    tearingDown_ = false;
}

void World::NotifyPause(bool paused) {
    // Disabled behaviours are told too, as long as they have woken. The size is read on each pass,
    // so ones added by a hook are reached as well.
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->awakened_ && !b->pendingDestroy_)
            b->OnApplicationPause(paused);
}

void World::NotifyFocus(bool focused) {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->awakened_ && !b->pendingDestroy_)
            b->OnApplicationFocus(focused);
}

void World::NotifyQuit() {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->awakened_ && !b->pendingDestroy_)
            b->OnApplicationQuit();
}

// ---- named steps ----

void World::AddInvoke(Behaviour* owner, std::string name, float delay, float rate) {
    if (!owner->HasHandler(MessageName(name)))
        Log::Warning("Trying to Invoke method: " + std::string(owner->TypeName()) + "." + name +
                     " couldn't be called.");
    // The step is added even after the warning. A negative delay counts as 0, and the order number
    // settles ties between equal due times.
    invokes_.push_back(
        {owner, std::move(name), clock_.time() + std::max(0.0f, delay), rate, invokeOrder_++});
}

void World::CancelInvokes(Behaviour* owner, std::string_view name, bool all) {
    // Only marks the entries; SafePoint erases them, which keeps the indexes held by RunInvokes
    // valid.
    for (auto& e : invokes_)
        if (e.owner == owner && (all || e.name == name)) e.cancelled = true;
}

bool World::HasInvoke(const Behaviour* owner, std::string_view name, bool any) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return !e.cancelled && e.owner == owner && (any || e.name == name);
    });
}

std::optional<double> World::nextScheduledTime() const {
    std::optional<double> next;
    for (const auto& e : invokes_)
        if (!e.cancelled && (!next || e.due < *next)) next = e.due;
    for (const auto& d : delayedDestroys_)
        if (d.target && (!next || d.due < *next)) next = d.due;
    return next;
}

// Anything that must run in the next frame returns 0 at once; otherwise the shortest wait wins,
// with overdue ones counted as 0.
std::optional<double> World::NextFrameIn() const {
    if (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) return 0;
    for (const Behaviour* b : pendingStart_)
        if (b) return 0;
    for (const Behaviour* b : behaviours_)
        if (b && b->wantsFrames_ && !b->pendingDestroy_ && b->isActiveAndEnabled()) return 0;
    std::optional<double> next;
    auto within = [&](double seconds) {
        seconds = std::max(0.0, seconds);
        if (!next || seconds < *next) next = seconds;
    };
    // Game time stands still at a zero time scale: what waits on it never comes by itself.
    const double scale = clock_.timeScale();
    auto atGameTime = [&](double due) {
        // Game seconds become real ones: due in 1 s at scale 0.5 is 2 s away.
        if (scale > 0) within((due - clock_.time()) / scale);
    };
    for (const auto& e : invokes_)
        if (!e.cancelled) atGameTime(e.due);
    for (const auto& d : delayedDestroys_)
        if (d.target) atGameTime(d.due);
    for (const auto& s : sequences_) {
        if (s->finished) continue;
        switch (s->wait) {
        case detail::WaitKind::None:
        case detail::WaitKind::NextFrame:
            return 0;
        case detail::WaitKind::GameTime:
            atGameTime(s->until);
            break;
        case detail::WaitKind::RealTime:
            within(s->until - clock_.unscaledTime());
            break;
        case detail::WaitKind::Until:
            break;
        }
    }
    return next;
}

void World::RunInvokes() {
    const double now = clock_.time();
    std::vector<size_t> due;
    // The due steps are collected before any runs, so a step added by a handler with no delay
    // waits for the next frame.
    for (size_t i = 0; i < invokes_.size(); ++i)
        if (!invokes_[i].cancelled && invokes_[i].due <= now + kTimeEpsilon) due.push_back(i);
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        const auto &x = invokes_[a], &y = invokes_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    for (size_t i : due) {
        // Entries are only appended during this phase, so the index stays valid.
        if (invokes_[i].cancelled) continue;
        Behaviour* owner = invokes_[i].owner;
        // Copied, because the handler may add steps and make the vector reallocate.
        std::string name = invokes_[i].name;
        // Rescheduled before the call, so a handler can cancel its own repeat. Counting from the
        // old due time avoids drift: due at 1.0 with rate 0.1, run at 1.25, it is next due at 1.1
        // and catches up by one call a frame.
        if (invokes_[i].rate > 0)
            invokes_[i].due += invokes_[i].rate;
        else
            invokes_[i].cancelled = true;
        if (owner->pendingDestroy_) continue;
        if (owner->RunHandler(MessageName(name)) == HandlerResult::Missing)
            Log::Warning("Trying to Invoke method: " + std::string(owner->TypeName()) + "." + name +
                         " couldn't be called.");
    }
}

// ---- sequences ----

SequenceHandle World::AddSequence(Behaviour* owner, Sequence sequence) {
    if (!sequence.valid()) return {};
    GameObject* o = owner->gameObject();
    if (!o->activeInHierarchy_ || owner->pendingDestroy_) {
        Log::Warning("Sequence couldn't be started because the game object '" + o->name() +
                     "' is inactive!");
        return {};
    }
    auto state = std::make_shared<detail::SequenceState>();
    state->root = std::move(sequence);
    state->owner = owner;
    state->root.handle().promise().state = state.get();
    state->leaf = state->root.handle();
    // Listed and counted before the first resume, since the body may stop its owner's sequences or
    // finish at once. The returned handle can therefore already be finished.
    sequences_.push_back(state);
    ++owner->sequenceCount_;
    Resume(*state);
    return SequenceHandle(state);
}

bool World::Resume(detail::SequenceState& s) {
    s.running = true;
    // Cleared so that an old wait cannot carry over; a body that suspends without setting one is
    // resumed as if it waited a frame.
    s.wait = detail::WaitKind::None;
    s.predicate = nullptr;
    s.leaf.resume();
    s.running = false;
    if (s.done || s.stopRequested) {
        Finish(s);
        return false;
    }
    return true;
}

void World::Finish(detail::SequenceState& s) {
    s.done = true;
    // Finishing can be asked for more than once, and the guard lowers the owner's count just once.
    if (!s.finished) {
        s.finished = true;
        if (s.owner) --s.owner->sequenceCount_;
    }
}

void World::StopSequence(const std::shared_ptr<detail::SequenceState>& state) {
    if (state->finished) return;
    state->stopRequested = true;
    if (state->running) return; // it ends when it next waits
    // Marked finished before the frame is destroyed, so a local's destructor that stops this
    // sequence again returns early.
    Finish(*state);
    state->root = Sequence();
}

void World::StopSequences(Behaviour* owner) {
    if (owner->sequenceCount_ == 0) return;
    for (size_t i = 0; i < sequences_.size(); ++i) {
        // The copied pointer keeps the state alive while its frame is destroyed, whatever that
        // does to the list.
        auto s = sequences_[i];
        if (s->owner == owner && !s->finished) StopSequence(s);
    }
}

void World::RunSequences() {
    const std::uint64_t frame = clock_.frameCount();
    const double t = clock_.time();
    const double rt = clock_.unscaledTime();
    const size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<detail::SequenceState> s = sequences_[i];
        // A sequence with suspendedFrame 12 is passed over in frame 12 and looked at from frame
        // 13, so one resume per frame is the limit here.
        if (s->finished || s->suspendedFrame >= frame) continue;
        bool ready = false;
        switch (s->wait) {
        case detail::WaitKind::None:
        case detail::WaitKind::NextFrame:
            ready = true;
            break;
        case detail::WaitKind::GameTime:
            ready = t + kTimeEpsilon >= s->until;
            break;
        case detail::WaitKind::RealTime:
            ready = rt + kTimeEpsilon >= s->until;
            break;
        case detail::WaitKind::Until:
            ready = !s->predicate || s->predicate();
            break;
        }
        // The predicate may have stopped this very sequence, and a destroyed frame must not be
        // resumed.
        if (ready && !s->finished) Resume(*s);
    }
    CompactSequences();
}

void World::CompactSequences() {
    // Frames are destroyed after the list is settled: their locals may stop other sequences.
    std::vector<std::shared_ptr<detail::SequenceState>> ended;
    std::erase_if(sequences_, [&](const std::shared_ptr<detail::SequenceState>& s) {
        // A frame cannot be destroyed while its own code is running, so such an entry stays in the
        // list.
        if (!s->finished || s->running) return false;
        ended.push_back(s);
        return true;
    });
    for (auto& s : ended) s->root = Sequence();
}

size_t World::sequenceCount() const {
    // Finished sequences stay listed until the next compaction, so the list's size would count too
    // many.
    return std::count_if(sequences_.begin(), sequences_.end(),
                         [](const auto& s) { return !s->finished; });
}

} // namespace engine

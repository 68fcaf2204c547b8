// Lifecycle order, changes during a frame, Ref after destroy.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Checks the order in which behaviours are woken, started, updated, disabled and destroyed, and
// what happens when objects change in the middle of a frame. Recorder components append each call
// to the list this pointer names; the fixture points it at its own list for the length of a test.
// A test steps the runner and takes the list, so each comparison covers only what happened since
// the last one. The tests after the fixture's check look-up by path, parenting and positions.
std::vector<std::string>* g_events = nullptr;

// Records each hook as "name:Hook".
class Recorder : public Behaviour {
    ENGINE_COMPONENT(Recorder)
public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        // Logged before the callback runs, so whatever the callback causes comes after this entry
        // in the list.
        Log("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationQuit() override { Log("Quit"); }
    // Lets a test change the world from inside a running Update; empty means nothing extra
    // happens.
    std::function<void()> onUpdate;

private:
    void Log(const char* hook) {
        // The pointer is null outside a LifecycleTest, and then the call is simply not recorded.
        if (g_events) g_events->push_back(id_ + ":" + hook);
    }
    std::string id_;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    // Hands over the events so far and leaves the list empty, so a test that wants to ignore its
    // set-up calls this and drops the result.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, FirstFrameOrder) {
    HeadlessRunner runner;
    GameObject* o = GameObject::Create("a");
    o->AddComponent<Recorder>("a");
    // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the next frame
    // and comes just before the first Update.
    EXPECT_EQ(Take(), (Events{"a:Awake", "a:OnEnable"}));
    runner.Step();
    EXPECT_EQ(Take(), (Events{"a:Start", "a:Update", "a:LateUpdate"}));
    runner.Step();
    EXPECT_EQ(Take(), (Events{"a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    HeadlessRunner runner;
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>("c");
    runner.Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // Activating the parent wakes the child within this call. The child was active itself all
    // along, but counted as inactive while its parent was.
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Events{"c:Awake", "c:OnEnable"}));
    runner.Step();
    EXPECT_EQ(Take(), (Events{"c:Start", "c:Update", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakensButDoesNotStart) {
    HeadlessRunner runner;
    GameObject* o = GameObject::Create("a");
    auto* r = o->AddComponent<Recorder>("a");
    // Disabling before the first frame keeps Start pending, not lost: it runs in the first frame
    // after the behaviour is enabled again.
    r->SetEnabled(false);
    EXPECT_EQ(Take(), (Events{"a:Awake", "a:OnEnable", "a:OnDisable"}));
    runner.Step();
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Events{"a:OnEnable"}));
    runner.Step();
    EXPECT_EQ(Take(), (Events{"a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivateAndReactivateSubtree) {
    HeadlessRunner runner;
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root);
    root->AddComponent<Recorder>("root");
    child->AddComponent<Recorder>("child");
    runner.Step();
    Take();
    root->SetActive(false);
    EXPECT_EQ(Take(), (Events{"root:OnDisable", "child:OnDisable"}));
    // Deactivating the root leaves the child's own flag alone and changes only its state in the
    // hierarchy. That is how the child comes back with the root below.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    runner.Step();
    EXPECT_TRUE(Take().empty());
    // Only OnEnable is repeated on reactivation; Awake ran when the components were added.
    root->SetActive(true);
    EXPECT_EQ(Take(), (Events{"root:OnEnable", "child:OnEnable"}));
}

TEST_F(LifecycleTest, CreatedDuringUpdateStartsNextFrame) {
    HeadlessRunner runner;
    auto* spawner = GameObject::Create("s")->AddComponent<Recorder>("s");
    runner.Step();
    Take();
    spawner->onUpdate = [&] {
        spawner->onUpdate = nullptr;
        GameObject::Create("n")->AddComponent<Recorder>("n");
    };
    runner.Step();
    // The new object wakes inside the spawner's Update but gets neither Update nor LateUpdate in
    // that frame.
    EXPECT_EQ(Take(), (Events{"s:Update", "n:Awake", "n:OnEnable", "s:LateUpdate"}));
    runner.Step();
    // The pending Start runs before the frame's first Update, even that of the older object, and
    // each phase covers both objects before the next begins.
    EXPECT_EQ(Take(), (Events{"n:Start", "s:Update", "n:Update", "s:LateUpdate", "n:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedDuringFrameGetsNoMoreCallsAndDiesAtSafePoint) {
    HeadlessRunner runner;
    auto* a = GameObject::Create("a")->AddComponent<Recorder>("a");
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>("b");
    runner.Step();
    Take();
    // The Ref is taken while b is alive; after the safe point it has to read null, where the plain
    // pointer would dangle.
    Ref<GameObject> ref = b;
    a->onUpdate = [&] { GameObject::Destroy(b); };
    runner.Step();
    // b is asked to die in a's Update: no Update or LateUpdate for it, then its end at the
    // safe point.
    EXPECT_EQ(Take(), (Events{"a:Update", "a:LateUpdate", "b:OnDisable", "b:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(LifecycleTest, DeactivatedDuringUpdateSkipsTheRestOfTheFrame) {
    HeadlessRunner runner;
    auto* a = GameObject::Create("a")->AddComponent<Recorder>("a");
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>("b");
    runner.Step();
    Take();
    a->onUpdate = [&] {
        a->onUpdate = nullptr;
        b->SetActive(false);
    };
    runner.Step();
    // OnDisable runs at once, inside a's Update. b comes after a in the order, so its own Update
    // in this frame is skipped as well.
    EXPECT_EQ(Take(), (Events{"a:Update", "b:OnDisable", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, RefReadsNullAfterDestroyOfObjectAndComponent) {
    HeadlessRunner runner;
    GameObject* o = GameObject::Create("o");
    GameObject* child = GameObject::Create("c", o);
    auto* r = child->AddComponent<Recorder>("c");
    Ref<GameObject> objectRef = o, childRef = child;
    Ref<Recorder> componentRef = r;
    // A Ref to a base class made from one to a derived class follows the same component and must
    // go null with it.
    Ref<Behaviour> baseRef = componentRef;
    EXPECT_EQ(baseRef.get(), r);
    // The child and its component are marked as dying together with the parent, but all of them
    // stay readable until the step below.
    GameObject::Destroy(o);
    EXPECT_TRUE(objectRef) << "destruction waits for the safe point";
    EXPECT_TRUE(o->IsBeingDestroyed());
    EXPECT_TRUE(r->IsBeingDestroyed());
    runner.Step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    EXPECT_TRUE(runner.world().roots().empty());
}

TEST_F(LifecycleTest, DestroyComponentOnly) {
    HeadlessRunner runner;
    GameObject* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>("r");
    Ref<Recorder> ref = r;
    runner.Step();
    Take();
    GameObject::Destroy(r);
    // A component that is being destroyed is no longer found, though its OnDisable and OnDestroy
    // come only in the next frame.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    runner.Step();
    EXPECT_EQ(Take(), (Events{"r:OnDisable", "r:OnDestroy"}));
    EXPECT_FALSE(ref);
    // The object outlives its component and is still the one root of the world.
    EXPECT_EQ(runner.world().roots().size(), 1u);
}

TEST_F(LifecycleTest, DelayedDestroy) {
    HeadlessRunner runner;
    Ref<GameObject> o = GameObject::Create("o");
    GameObject::Destroy(o.get(), 0.5f);
    // 0.45 s is short of the 0.5 s delay; the further 0.1 s brings the total to 0.55 and past it.
    runner.RunFor(0.45);
    EXPECT_TRUE(o);
    runner.RunFor(0.1);
    EXPECT_FALSE(o);
}

TEST_F(LifecycleTest, DestroyFromOnDestroyHappensInTheSameSafePoint) {
    HeadlessRunner runner;
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> b = GameObject::Create("b");
    struct Chain : Behaviour {
        Ref<GameObject> next;
        // Asks for another destruction while the safe point is already at work. One step must
        // finish both, so the safe point has to go on until no new requests are left.
        void OnDestroy() override { GameObject::Destroy(next.get()); }
    };
    a->AddComponent<Chain>()->next = b;
    GameObject::Destroy(a);
    runner.Step();
    EXPECT_FALSE(b);
}

TEST_F(LifecycleTest, QuitThenTeardownOrder) {
    {
        // The inner scope ends the runner's life before the check, and its destruction is what
        // sends quit, disable and destroy. The event list belongs to the fixture and outlives it.
        HeadlessRunner runner;
        GameObject::Create("a")->AddComponent<Recorder>("a");
        runner.Step();
        Take();
    }
    EXPECT_EQ(Take(), (Events{"a:Quit", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    HeadlessRunner runner;
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>("o");
    Take();
    // Moving under an inactive parent disables at once, without a frame, and moving back to the
    // root enables again.
    o->SetParent(hidden);
    EXPECT_EQ(Take(), (Events{"o:OnDisable"}));
    EXPECT_EQ(o->Path(), "hidden/o");
    o->SetParent(nullptr);
    EXPECT_EQ(Take(), (Events{"o:OnEnable"}));
}

TEST(GameObjectTest, FindByNameAndPath) {
    HeadlessRunner runner;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", canvas);
    GameObject* title = GameObject::Create("Title", panel);
    // Look-up by path also finds objects in an inactive branch.
    panel->SetActive(false);
    EXPECT_EQ(canvas->Find("Panel/Title"), title);
    EXPECT_EQ(runner.world().Find("Canvas/Panel/Title"), title);
    EXPECT_EQ(runner.world().Find("Canvas"), canvas);
    EXPECT_EQ(canvas->Find("Panel/Missing"), nullptr);
    // Find follows a path of children from the object, while FindDescendant needs only the name
    // and searches at any depth.
    EXPECT_EQ(canvas->FindDescendant("Title"), title);
    EXPECT_EQ(title->Path(), "Canvas/Panel/Title");
}

TEST(GameObjectTest, CannotBecomeItsOwnAncestor) {
    HeadlessRunner runner;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    // Both moves would close a loop in the tree, so they are refused and the parents stay as they
    // were.
    b->SetParent(b);
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

TEST(GameObjectTest, WorldPositionFollowsParents) {
    HeadlessRunner runner;
    GameObject* a = GameObject::Create("a");
    a->transform().localPosition = {10, 20, 0};
    a->transform().localScale = {2, 2, 1};
    GameObject* b = GameObject::Create("b", a);
    b->transform().localPosition = {5, -5, 0};
    // The parent's scale applies to the child's offset before the parent's position is added: 10 +
    // 2 x 5 = 20 and 20 + 2 x -5 = 10.
    EXPECT_EQ(b->WorldPosition(), (Vector3{20, 10, 0}));
}

} // namespace

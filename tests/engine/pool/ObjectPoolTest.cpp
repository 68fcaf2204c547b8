// Named pools: spawn, despawn, reuse, delayed return.
#include "engine/pool/ObjectPool.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/pool/PoolMessages.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Counts the pool's messages, so a test can tell that a reused instance is told of each new use.
struct Item : Behaviour {
    int spawned = 0, despawned = 0;
    void Awake() override {
        Handle(PoolMessages::OnSpawned, [this] { ++spawned; });
        Handle(PoolMessages::OnDespawned, [this] { ++despawned; });
    }
};

// Counts real builds, which tells reuse from construction. It is shared by the whole file, so a
// test that reads it sets it to zero first.
int g_built = 0;
const Prefab kRow{"Row", [](GameObject* parent) {
                      ++g_built;
                      // Built as "row" on purpose unlike the prefab's "Row": the spawned object
                      // must carry the prefab's name, under which FreeCount also finds it.
                      GameObject* o = GameObject::Create("row", parent);
                      o->AddComponent<Item>();
                      GameObject::Create("Label", o);
                      return o;
                  }};

TEST(ObjectPoolTest, SpawnBuildsThenReuses) {
    HeadlessRunner runner;
    g_built = 0;
    ObjectPool* pool = ObjectPool::Create("ObjectPool");
    EXPECT_EQ(ObjectPool::Get("ObjectPool"), pool);
    GameObject* list = GameObject::Create("List");
    // The offset tells world from local position: spawned at world x 150, the row sits at local
    // 50, while taking 150 as local would give 250.
    list->transform().localPosition = {100, 0, 0};

    GameObject* a = pool->Spawn(kRow, {150, 20, 0}, list);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Row");
    EXPECT_EQ(a->parent(), list);
    EXPECT_EQ(a->WorldPosition(), (Vector3{150, 20, 0}));
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->GetComponent<Item>()->spawned, 1);

    pool->Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), pool->gameObject());
    EXPECT_EQ(a->GetComponent<Item>()->despawned, 1);
    EXPECT_EQ(pool->FreeCount("Row"), 1u);

    GameObject* b = pool->Spawn(kRow, {}, list);
    EXPECT_EQ(b, a) << "a free instance is handed out again";
    EXPECT_EQ(g_built, 1);
    EXPECT_EQ(b->GetComponent<Item>()->spawned, 2);
    // The only instance is in use, so this one has to be built.
    GameObject* c = pool->Spawn(kRow, {}, list);
    EXPECT_NE(c, b);
    EXPECT_EQ(g_built, 2);
    EXPECT_EQ(pool->SpawnedCount(), 2u);
}

TEST(ObjectPoolTest, DelayedDespawnOnlyIfStillSpawned) {
    // Steps of 0.1 s: the 0.5 s delay is still running after 0.4 s and over after 0.6 s, so
    // neither check falls on the limit itself.
    HeadlessRunner runner({.frameSeconds = 0.1});
    ObjectPool* pool = ObjectPool::Create("ObjectPool");
    GameObject* a = pool->Spawn(kRow);
    pool->Despawn(a, 0.5f);
    runner.RunFor(0.4);
    EXPECT_TRUE(a->activeSelf());
    runner.RunFor(0.2);
    EXPECT_FALSE(a->activeSelf());

    GameObject* b = pool->Spawn(kRow);
    pool->Despawn(b, 0.3f);
    pool->Despawn(b); // returned early by hand
    GameObject* c = pool->Spawn(kRow);
    EXPECT_EQ(c, b); // and handed out again
    // Runs past the 0.3 s of the first delayed return, which belonged to the earlier use of the
    // same object.
    runner.RunFor(0.5);
    EXPECT_TRUE(c->activeSelf()) << "the stale delayed return must not take the new use back";
}

TEST(ObjectPoolTest, ForeignObjectIsNotTaken) {
    HeadlessRunner runner;
    ObjectPool* pool = ObjectPool::Create("ObjectPool");
    GameObject* stranger = GameObject::Create("stranger");
    // The pool did not spawn this object, so it is neither deactivated nor moved under the pool.
    pool->Despawn(stranger);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->parent(), nullptr);
}

TEST(ObjectPoolTest, DestroyedFreeInstanceIsNotHandedOut) {
    HeadlessRunner runner;
    ObjectPool* pool = ObjectPool::Create("ObjectPool");
    GameObject* a = pool->Spawn(kRow);
    pool->Despawn(a);
    GameObject::Destroy(a);
    // The destruction is given a frame to take effect. The new instance is not compared with `a`,
    // because it may be given the same address.
    runner.Step();
    GameObject* b = pool->Spawn(kRow);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST(ObjectPoolTest, PoolForgetsItsNameWhenDestroyed) {
    HeadlessRunner runner;
    ObjectPool* pool = ObjectPool::Create("Temp");
    GameObject::Destroy(pool->gameObject());
    // After this frame the name must no longer lead to the destroyed pool; Get answers null.
    runner.Step();
    EXPECT_EQ(ObjectPool::Get("Temp"), nullptr);
}

} // namespace

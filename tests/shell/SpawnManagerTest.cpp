// Pooled items through the spawners: reuse across list refreshes, the spawn hook's delay, the
// delayed returns, the effects' own return, and a scene without a pool.

#include "shell/pools/SpawnManager.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "shell/animators/ShurikenParticleController.h"
#include "shell/pools/PoolObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;

// Counts each hook on its own, so a test can tell whether the delayed OnSpawn has run, and how
// often.
struct Row : PoolObject {
    int onSpawn = 0;
    int started = 0;
    void OnSpawn() override { ++onSpawn; }
    void Started() override { ++started; }
};

// Rises when a template builder runs, not when a pooled object is handed out again, so an
// unchanged value after a spawn proves reuse. It outlives a single test, which is why SetUp sets
// it back to zero.
int g_built = 0;

// The given name is the key under which returned objects are counted, as in
// FreeCount("AudioContentItem"). The builder names its object "row", yet a spawned one carries the
// template's name, which the tests rely on to tell templates apart.
engine::Prefab RowTemplate(const char* name) {
    return {name, [](GameObject* parent) {
                ++g_built;
                GameObject* o = GameObject::Create("row", parent);
                o->AddComponent<Row>();
                return o;
            }};
}

// Has no PoolObject component, so its timed return has to work on the bare GameObject. Two of the
// spawner's templates share it.
const engine::Prefab kPlainEffect{
    "Sparkle", [](GameObject* parent) { return GameObject::Create("sparkle", parent); }};

class SpawnManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_built = 0;
        pool = engine::ObjectPool::Create("ObjectPool");
        GameObject* o = GameObject::Create("SpawnManager");
        spawner = o->AddComponent<SpawnManager>();
        spawner->AudioContentItem = RowTemplate("AudioContentItem");
        spawner->KaraokeTextLine = RowTemplate("KaraokeTextLine");
        spawner->btnChooseAlphabet = RowTemplate("btnChooseAlphabet");
        spawner->AlphabetCard = RowTemplate("AlphabetCard");
        spawner->MoreGameItem = RowTemplate("MoreGameItem");
        spawner->ParticlesCorrect = RowTemplate("ParticlesCorrect");
        spawner->ParticlesWrong = kPlainEffect;
        spawner->AudioClipObj = kPlainEffect;
        container = GameObject::Create("Content");
        // The parent is moved and scaled on purpose. If an item kept its world place when
        // attached, one at the origin would get local position (-20, 150, 0) and scale 0.5 instead
        // of zero and one, and the reset checks would fail.
        container->transform().localPosition = {40, -300, 0};
        container->transform().localScale = {2, 2, 1};
    }

    // Being a member, it is constructed before SetUp creates the first object. Time moves in
    // frames of 0.01 s, so the tests leave a margin around each delay instead of checking at the
    // exact moment.
    engine::HeadlessRunner runner{{.frameSeconds = 0.01}};
    engine::ObjectPool* pool = nullptr;
    SpawnManager* spawner = nullptr;
    GameObject* container = nullptr;
};

TEST_F(SpawnManagerTest, RefreshingTenItemsToThreeReusesThree) {
    std::vector<Row*> list;
    for (int i = 0; i < 10; ++i) list.push_back(spawner->SpawnAudioContentItem<Row>(container));
    ASSERT_EQ(g_built, 10);
    // Dirties every item before returning it, so the later checks fail if a reused item keeps its
    // old scale or position.
    for (Row* r : list) {
        r->transform().localScale = {0.5f, 0.5f, 1}; // left changed by a previous use
        r->transform().localPosition = {7, 8, 9};
        r->DeSpawn();
    }
    // The pointers are dropped but the objects live on in the pool, so the next three spawns must
    // find them there.
    list.clear();
    EXPECT_EQ(pool->FreeCount("AudioContentItem"), 10u);

    for (int i = 0; i < 3; ++i) list.push_back(spawner->SpawnAudioContentItem<Row>(container));
    EXPECT_EQ(g_built, 10) << "the three come from the pool";
    // Ten were returned and three taken again, which leaves seven. Together with the unchanged
    // build count this shows that nothing was built or lost on the way.
    EXPECT_EQ(pool->FreeCount("AudioContentItem"), 7u);
    for (Row* r : list) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->gameObject()->parent(), container);
        EXPECT_TRUE(r->gameObject()->activeInHierarchy());
        EXPECT_EQ(r->transform().localScale, Vector3::One());
        EXPECT_EQ(r->transform().localPosition, Vector3{});
    }
}

TEST_F(SpawnManagerTest, EachListSpawnerUsesItsOwnTemplate) {
    Row* line = spawner->SpawnKaraokeTextLine<Row>(container);
    Row* button = spawner->SpawnBtnChooseAlphabet<Row>(container);
    Row* card = spawner->SpawnAlphabetCard<Row>(container);
    Row* more = spawner->SpawnMoreGameItem<Row>(container);
    EXPECT_EQ(line->gameObject()->name(), "KaraokeTextLine");
    EXPECT_EQ(button->gameObject()->name(), "btnChooseAlphabet");
    EXPECT_EQ(card->gameObject()->name(), "AlphabetCard");
    EXPECT_EQ(more->gameObject()->name(), "MoreGameItem");
    card->DeSpawn();
    // At this point the pool holds one free card and no free lyrics line. The request must build a
    // new line rather than take any free object that happens to have a Row.
    EXPECT_EQ(spawner->SpawnKaraokeTextLine<Row>(container) == card, false)
        << "a returned card is not handed out as a lyrics line";
}

TEST_F(SpawnManagerTest, SpawnRunsTheHookAfterFiveHundredthsOfASecond) {
    Row* r = spawner->SpawnAudioContentItem<Row>(container);
    r->Spawn();
    EXPECT_EQ(r->onSpawn, 0);
    // The hook is due at 0.05 s. After 0.035 s it must still be waiting, and after a further 0.03
    // s, 0.065 s in all, it must have run exactly once.
    runner.RunFor(0.035);
    EXPECT_EQ(r->onSpawn, 0);
    runner.RunFor(0.03);
    EXPECT_EQ(r->onSpawn, 1);
    EXPECT_EQ(r->started, 1);
}

TEST_F(SpawnManagerTest, ReturningAtOnceStopsAPendingDelayedReturn) {
    Row* r = spawner->SpawnAudioContentItem<Row>(container);
    // DeSpawn with a time gives back a sequence that does nothing until it is started, here on the
    // item itself. The plain DeSpawn below returns the item at once and has to cancel that
    // sequence.
    r->StartSequence(r->DeSpawn(2.0f));
    r->DeSpawn();
    Row* again = spawner->SpawnAudioContentItem<Row>(container);
    ASSERT_EQ(again, r);
    // Runs past the 2 s of the first use. A return left pending would fire now and take the item
    // away from its second user.
    runner.RunFor(2.5);
    EXPECT_TRUE(r->gameObject()->activeSelf()) << "the stopped return must not take the new use";
    EXPECT_EQ(pool->SpawnedCount(), 1u);
}

TEST_F(SpawnManagerTest, DelayedReturnsWaitTheirTime) {
    Row* a = spawner->SpawnAudioContentItem<Row>(container);
    Row* b = spawner->SpawnAudioContentItem<Row>(container);
    Row* c = spawner->SpawnAudioContentItem<Row>(container);
    // Three routes to the same timed return: a lifetime given to Spawn, a sequence started by
    // hand, and the spawner's own call. All are due at 0.5 s, so three items are out at 0.45 s and
    // none at 0.55 s.
    a->Spawn(0.5f);
    b->StartSequence(b->DeSpawnWithDelay(0.5f));
    spawner->DespawnObject(c, 0.5f);
    runner.RunFor(0.45);
    EXPECT_EQ(pool->SpawnedCount(), 3u);
    runner.RunFor(0.1);
    EXPECT_EQ(pool->SpawnedCount(), 0u);
    EXPECT_EQ(pool->FreeCount("AudioContentItem"), 3u);
}

TEST_F(SpawnManagerTest, DespawnObjectTakesTheObjectOrAComponent) {
    Row* a = spawner->SpawnAudioContentItem<Row>(container);
    Row* b = spawner->SpawnAudioContentItem<Row>(container);
    spawner->DespawnObject(a->gameObject());
    // Passing the component must return the object that owns it, so both calls end in the same
    // free list.
    spawner->DespawnObject(b);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(pool->FreeCount("AudioContentItem"), 2u);
}

TEST_F(SpawnManagerTest, EffectsAppearAtTheirPlaceAndGoBackOnTime) {
    GameObject* correct = spawner->SpawnParticlesCorrect({10, 20, 0}, 1.0f);
    GameObject* wrong = spawner->SpawnParticlesWrong({-5, 0, 0}, 0.5f);
    // Takes no lifetime, unlike the two effects above, so it must still be active at the end of
    // the test.
    GameObject* clip = spawner->SpawnAudioClipObj({3, 4, 0});
    ASSERT_TRUE(correct && wrong && clip);
    EXPECT_EQ(correct->WorldPosition(), (Vector3{10, 20, 0}));
    EXPECT_EQ(clip->WorldPosition(), (Vector3{3, 4, 0}));
    // At 0.6 s the 0.5 s effect is back and the 1 s effect is still showing. The next run brings
    // the total to 1.1 s, which is past the second one too.
    runner.RunFor(0.6);
    EXPECT_FALSE(wrong->activeSelf()) << "an effect without a pooled item still goes back";
    EXPECT_TRUE(correct->activeSelf());
    runner.RunFor(0.5);
    EXPECT_FALSE(correct->activeSelf());
    EXPECT_TRUE(clip->activeSelf()) << "the sound object is returned by its player";
}

const engine::Prefab kEffect{"Effect", [](GameObject* parent) {
                                 GameObject* o = GameObject::Create("effect", parent);
                                 o->AddComponent<ShurikenParticleController>();
                                 return o;
                             }};

TEST_F(SpawnManagerTest, EffectControllersReturnOrDestroyTheirObject) {
    GameObject* a = pool->Spawn(kEffect);
    GameObject* b = pool->Spawn(kEffect);
    GameObject* c = pool->Spawn(kEffect);
    // The reference turns false once its object is destroyed. The raw pointer c would dangle by
    // then, so the checks after the run go through this reference.
    engine::Ref<GameObject> destroyed = c;
    a->GetComponent<ShurikenParticleController>()->StartEmitter(0.3f);
    b->GetComponent<ShurikenParticleController>()->StartEmitter(0.0f); // stays
    // The second argument chooses destruction over a return to the pool when the time is up.
    c->GetComponent<ShurikenParticleController>()->StartEmitter(0.3f, true);
    runner.RunFor(0.25);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(destroyed);
    runner.RunFor(0.1);
    EXPECT_FALSE(a->activeSelf());
    // Just a is counted: b is still in use, and c was destroyed and so does not come back to the
    // free list.
    EXPECT_EQ(pool->FreeCount("Effect"), 1u);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(destroyed) << "a manual destroy takes the object out of the pool for good";
}

// Uses no fixture, because the scene has to start without a pool and without a spawner.
TEST(SpawnManagerSceneTest, MissingPoolOrSpawnerIsReported) {
    engine::HeadlessRunner runner;
    engine::LogCapture log;
    EXPECT_EQ(SpawnManager::instance(), nullptr);
    EXPECT_TRUE(log.Contains("Could not locate an SpawnManager object. \n You have to have "
                             "exactly one SpawnManager in the scene."));
    EXPECT_EQ(VD_SpawnManager::instance(), nullptr);
    EXPECT_TRUE(log.Contains("Could not locate an VD_SpawnManager object."));

    // The lookups above failed, and that result must not be remembered: once a spawner exists,
    // both accessors have to find it.
    auto* spawner = GameObject::Create("Spawner")->AddComponent<SpawnManager>();
    spawner->AudioContentItem = RowTemplate("AudioContentItem");
    EXPECT_EQ(SpawnManager::instance(), spawner);
    EXPECT_EQ(VD_SpawnManager::instance(), spawner) << "the app's spawner serves the client too";
    // Without a pool the spawner reports the missing name and gives back null, so callers have to
    // be ready for a null item.
    EXPECT_EQ(spawner->SpawnAudioContentItem<Row>(GameObject::Create("List")), nullptr);
    EXPECT_TRUE(log.Contains("There is no object pool named ObjectPool"));
}

} // namespace

// Scene loads with survivors, the scene-singleton look-up, application events.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

using namespace engine;

namespace {

// Runs scene loads, the singleton look-up and application events on a HeadlessRunner, where frames
// pass when a test calls Step or RunUntilQuit. The scene tests register a builder under a name,
// request it with LoadSceneAsync and step until the returned operation is done; the building
// happens inside the frames, not inside the request. Manager has two uses: it is the component
// that SceneSingleton searches for, and it records the pause and focus calls it receives. Builders
// capture locals of the test by reference, so their loads have to finish within that test.
class Manager : public Behaviour {
    ENGINE_COMPONENT(Manager)
public:
    static Manager* instance() { return SceneSingleton<Manager>::instance(); }
    std::vector<std::string> events;
    void OnApplicationPause(bool p) override { events.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { events.push_back(f ? "focus" : "blur"); }
};

TEST(SceneTest, LoadReplacesSceneObjectsAndKeepsSurvivors) {
    HeadlessRunner runner;
    int built = 0;
    SceneManager::RegisterScene("First", [&](SceneLoad&) {
        ++built;
        GameObject::Create("first-object");
    });
    SceneManager::RegisterScene("Second", [&](SceneLoad&) { GameObject::Create("second-object"); });

    Ref<GameObject> keeper = GameObject::Create("MyManagedResources");
    GameObject::DontDestroyOnLoad(keeper.get());
    auto op = SceneManager::LoadSceneAsync("First");
    // The request has built nothing yet, so the operation is open at 0 until the first Step.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0);
    runner.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(built, 1);
    EXPECT_EQ(SceneManager::activeSceneName(), "First");
    Ref<GameObject> first = runner.world().Find("first-object");
    ASSERT_TRUE(first);

    SceneManager::LoadSceneAsync("Second");
    runner.Step();
    // A Ref turns false once its object is destroyed, so it can be tested here where a raw pointer
    // would dangle.
    EXPECT_FALSE(first);
    EXPECT_TRUE(keeper);
    EXPECT_NE(runner.world().Find("second-object"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "Second");
}

TEST(SceneTest, StepsReportProgressOneFrameEach) {
    HeadlessRunner runner;
    std::vector<int> order;
    SceneManager::RegisterScene("Big", [&](SceneLoad& load) {
        order.push_back(0);
        // The queued steps run in later frames, after this loop has ended, so i is copied; order
        // belongs to the test and can be held by reference.
        for (int i = 1; i <= 3; ++i) load.Then([&order, i] { order.push_back(i); });
    });
    auto op = SceneManager::LoadSceneAsync("Big");
    std::vector<float> progress;
    while (!op->isDone()) {
        runner.Step();
        progress.push_back(op->progress());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    // The builder counts as one step beside the three queued ones, so each of the four frames adds
    // 1/4.
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

// What a scene reads and decodes before it is built happens while the scene before stays on
// screen, a step a frame; the progress counts it up to 0.9 and the build the rest.
TEST(SceneTest, PreparationRunsBeforeTheOldSceneGoes) {
    HeadlessRunner runner;
    Ref<GameObject> old = GameObject::Create("old-scene-object");
    std::vector<std::string> order;
    int prepared = 0;
    SceneManager::RegisterScene(
        "Prepared",
        [&](SceneLoad& load) {
            order.push_back(old ? "built over the old scene" : "built");
            load.Then([&] { order.push_back("then"); });
        },
        [&] {
            ++prepared;
            std::vector<std::function<void()>> steps;
            // The steps are run after this function has returned, so each needs its own copy of i.
            for (int i = 1; i <= 3; ++i)
                steps.push_back([&, i] {
                    order.push_back("step " + std::to_string(i) + (old ? " with old" : ""));
                });
            return steps;
        });
    auto op = SceneManager::LoadSceneAsync("Prepared");
    std::vector<float> progress;
    while (!op->isDone()) {
        runner.Step();
        progress.push_back(op->progress());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"step 1 with old", "step 2 with old",
                                               "step 3 with old", "built", "then"}));
    ASSERT_EQ(progress.size(), 5u);
    // Three preparation steps share 0.9, which gives 0.3 a frame.
    EXPECT_FLOAT_EQ(progress[0], 0.3f);
    EXPECT_FLOAT_EQ(progress[1], 0.6f);
    EXPECT_FLOAT_EQ(progress[2], 0.9f);
    // The last 0.1 is shared by the builder and its one queued step, 0.05 each: 0.95, then 1.0.
    EXPECT_FLOAT_EQ(progress[3], 0.95f);
    EXPECT_FLOAT_EQ(progress[4], 1.0f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Prepared");

    // A second load prepares afresh.
    op = SceneManager::LoadSceneAsync("Prepared");
    while (!op->isDone()) runner.Step();
    // The preparation function is called once per load; steps from the first load are not used
    // again.
    EXPECT_EQ(prepared, 2);
}

// A loading screen may hold the switch after the preparation, so that what it shows of the load
// is seen through; the old scene stays until the load is let go.
TEST(SceneTest, AHeldLoadPreparesThenWaitsWithTheOldSceneUp) {
    HeadlessRunner runner;
    Ref<GameObject> old = GameObject::Create("old-scene-object");
    int built = 0, prepared = 0;
    // The vector holds two copies of one step, so a full preparation takes two frames and leaves
    // prepared at 2.
    SceneManager::RegisterScene(
        "Held", [&](SceneLoad&) { ++built; },
        [&] { return std::vector<std::function<void()>>(2, [&] { ++prepared; }); });
    auto op = SceneManager::LoadSceneAsync("Held");
    // Has to be set before the frames run, or the switch would follow the second preparation step.
    op->allowSceneActivation = false;
    // Two of the ten frames do the preparation; the other eight show that the load stays held.
    for (int i = 0; i < 10; ++i) runner.Step();
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(old);
    EXPECT_TRUE(op->readyToActivate());
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);

    op->allowSceneActivation = true;
    // One frame is enough to remove the old scene, build and finish, since this builder queues no
    // further steps.
    runner.Step();
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->readyToActivate());
}

TEST(SceneTest, UnknownSceneFailsAtOnce) {
    HeadlessRunner runner;
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    // A failed load also counts as done, so a loop that waits for isDone ends without a frame
    // having run.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST(SceneTest, ObjectsOfTheNewSceneStartInTheNextFrame) {
    HeadlessRunner runner;
    struct Starter : Behaviour {
        bool started = false;
        void Start() override { started = true; }
    };
    Starter* s = nullptr;
    SceneManager::RegisterScene(
        "S", [&](SceneLoad&) { s = GameObject::Create("s")->AddComponent<Starter>(); });
    SceneManager::LoadSceneAsync("S");
    runner.Step();
    ASSERT_NE(s, nullptr);
    // The builder ran in the frame just stepped, so the component exists but its Start is still to
    // come.
    EXPECT_FALSE(s->started);
    runner.Step();
    EXPECT_TRUE(s->started);
}

TEST(SingletonTest, WarnsWithTheExactTextWhenMissing) {
    HeadlessRunner runner;
    LogCapture log;
    EXPECT_EQ(Manager::instance(), nullptr);
    auto records = log.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::Warning);
    EXPECT_EQ(records[0].text, "Could not locate an Manager object. \n You have to have exactly "
                               "one Manager in the scene.");
}

TEST(SingletonTest, FindsHiddenInstanceKeepsItAndForgetsAtQuit) {
    HeadlessRunner runner;
    GameObject* holder = GameObject::Create("holder");
    auto* m = holder->AddComponent<Manager>();
    // The look-up has to find a component on an inactive object too.
    holder->SetActive(false);
    EXPECT_EQ(Manager::instance(), m);
    EXPECT_EQ(SceneSingleton<Manager>::kept(), m);
    runner.loop().Quit();
    EXPECT_EQ(SceneSingleton<Manager>::kept(), nullptr);
}

TEST(SingletonTest, DestroyedInstanceIsLookedUpAgain) {
    HeadlessRunner runner;
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Manager>();
    // This look-up makes the singleton remember the Manager on a. Without it the later call would
    // be a first search and would not show that a remembered, destroyed instance is given up.
    ASSERT_NE(Manager::instance(), nullptr);
    GameObject::Destroy(a);
    runner.Step();
    auto* b = GameObject::Create("b")->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance(), b);
}

TEST(ApplicationTest, PauseAndFocusReachBehavioursOnce) {
    HeadlessRunner runner;
    auto* m = GameObject::Create("m")->AddComponent<Manager>();
    Application::NotifyPause(true);
    Application::NotifyPause(true);
    Application::NotifyPause(false);
    Application::NotifyFocus(false);
    // The second NotifyPause(true) changes nothing and is not passed on, so three pause calls give
    // two events.
    EXPECT_EQ(m->events, (std::vector<std::string>{"pause", "resume", "blur"}));
}

TEST(ApplicationTest, QuitEndsTheRunAndOpenUrlIsRecorded) {
    HeadlessRunner runner;
    EXPECT_TRUE(Application::OpenURL("https://example.org/a?b=c"));
    // A refused string returns false and is left out of openedUrls, which holds the first address
    // alone.
    EXPECT_FALSE(Application::OpenURL("-n; rm -rf /"));
    EXPECT_EQ(runner.openedUrls(), (std::vector<std::string>{"https://example.org/a?b=c"}));
    struct Quitter : Behaviour {
        void Update() override {
            if (Time::frameCount() == 5) Application::Quit();
        }
    };
    GameObject::Create("q")->AddComponent<Quitter>();
    EXPECT_TRUE(runner.RunUntilQuit(1));
    // Quit ends the run with the frame that asked for it: the counter stays at 5.
    EXPECT_EQ(Time::frameCount(), 5u);
}

TEST(ApplicationTest, PersistentDataPathCanBeSetAndIsCreated) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir =
        std::filesystem::temp_directory_path() / ("lorra-data-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same id may have left, so a folder found below was made
    // by the runner.
    std::filesystem::remove_all(dir);
    HeadlessRunner runner({.dataDir = dir.string()});
    EXPECT_EQ(Application::persistentDataPath(), dir.string());
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    auto perms = std::filesystem::status(dir).permissions();
    // The mask keeps the group's read, write and execute bits: mode 0700 gives none, while 0750
    // would leave 050 and fail.
    EXPECT_EQ(perms & std::filesystem::perms::group_all, std::filesystem::perms::none);
    std::filesystem::remove_all(dir);
}

} // namespace

// The persistent resources object: made once from the template by the first manager to wake,
// kept across scene loads; the manager's pause lines.
#include "client/VD_ResourcesManager.h"

#include "client/ManagedResources.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

// Counts how often the template is built.
class ResourcesManagerTest : public ::testing::Test {
protected:
    // Singletons are reached through static calls, not through the runner, so they are forgotten
    // after each test. Without this a later test could meet a manager left by an earlier one.
    void TearDown() override { engine::ForgetSceneSingletons(); }

    // The builder captures the fixture to raise its counter, so a prefab from here must not be
    // used after the test object is gone.
    engine::Prefab Template() {
        return {"MyManagedResources", [this](GameObject* parent) {
                    ++made;
                    GameObject* o = GameObject::Create("MyManagedResources", parent);
                    o->AddComponent<ManagedResources>();
                    return o;
                }};
    }
    // A manager woken with its template already filled in, as a scene's would be.
    VD_ResourcesManager* AddManager(const char* name = "ResourcesManager") {
        GameObject* o = GameObject::Create(name);
        // The object is switched off before the component is added, so waking waits for
        // SetActive(true). Otherwise the manager could wake before ManageResources is assigned.
        o->SetActive(false);
        auto* m = o->AddComponent<VD_ResourcesManager>();
        m->ManageResources = Template();
        o->SetActive(true);
        return m;
    }
    // Counts root objects whose name starts with the template's name, so both the plain and the
    // "(Clone)" form match. Objects already being destroyed are left out.
    size_t Copies() {
        size_t n = 0;
        for (const auto& root : runner.world().roots())
            if (root->name().rfind("MyManagedResources", 0) == 0 && !root->IsBeingDestroyed()) ++n;
        return n;
    }

    engine::HeadlessRunner runner;
    int made = 0;
};

TEST_F(ResourcesManagerTest, TheFirstManagerMakesTheObjectAndLaterOnesFindIt) {
    AddManager("First");
    AddManager("Second");
    EXPECT_EQ(made, 1);
    ASSERT_EQ(Copies(), 1u);
    // The builder names its object "MyManagedResources", but the copy is found with "(Clone)"
    // added to the name.
    GameObject* clone = runner.world().Find("MyManagedResources(Clone)");
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->GetComponent<ManagedResources>(), nullptr);
}

class ExistingResourcesObject : public ResourcesManagerTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(ExistingResourcesObject, MeansNothingIsMade) {
    // This object has the name only and no ManagedResources component, so the name alone is enough
    // for the manager to make nothing.
    GameObject::Create(GetParam());
    AddManager();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(Copies(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Names, ExistingResourcesObject,
                         ::testing::Values("MyManagedResources", "MyManagedResources(Clone)"),
                         [](const auto& info) {
                             // Named by index because the second value contains parentheses, which
                             // GoogleTest does not accept in a test name.
                             return std::string(info.index == 0 ? "Template" : "Clone");
                         });

TEST_F(ResourcesManagerTest, TheObjectOutlivesSceneLoadsWhoseManagersFindIt) {
    // Each load brings another manager, which must find the kept object. The extra "scene-object"
    // exists only to prove that the load really took place.
    engine::SceneManager::RegisterScene("WithManager", [this](engine::SceneLoad&) {
        AddManager();
        GameObject::Create("scene-object");
    });
    AddManager();
    // Held as a Ref so that the check after the loads can ask whether the object still lives; a
    // raw pointer would stay non-null either way.
    engine::Ref<GameObject> clone = runner.world().Find("MyManagedResources(Clone)");
    runner.Step(); // its first frame: it marks itself to survive
    EXPECT_TRUE(clone->persistent());
    for (int load = 0; load < 2; ++load) {
        // The load is only requested here; the Step that follows gives it a frame to run in.
        engine::SceneManager::LoadSceneAsync("WithManager");
        runner.Step();
        ASSERT_NE(runner.world().Find("scene-object"), nullptr);
    }
    EXPECT_TRUE(clone);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Copies(), 1u);
}

TEST_F(ResourcesManagerTest, PauseAndResumeAreLoggedAndFocusIsNot) {
    VD_ResourcesManager* manager = AddManager();
    EXPECT_EQ(VD_ResourcesManager::instance(), manager);
    // Capture starts after the manager has woken, so the exact comparison below sees only what the
    // four notifications log.
    engine::LogCapture log;
    engine::Application::NotifyPause(true);
    engine::Application::NotifyFocus(false);
    engine::Application::NotifyPause(false);
    engine::Application::NotifyFocus(true);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Paused : True", "Paused : False"}));
    // Quitting must also clear the kept instance, not just stop the loop.
    runner.loop().Quit();
    EXPECT_EQ(engine::SceneSingleton<VD_ResourcesManager>::kept(), nullptr);
}

} // namespace

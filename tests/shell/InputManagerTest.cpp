// The touch readers against real UI rectangles, a camera and box colliders, fed through Input.

#include "shell/input/InputManager.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Camera.h"
#include "shell/input/AppEvents.h"
#include "shell/input/AppMessages.h"
#include "shell/input/InputManager3D.h"
#include "shell/input/TouchInfo.h"
#include "shell/input/TouchInfo3D.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/state/StateReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace engine::ui;

// Finger events queued through Input are turned into messages by the 2D and 3D readers when the
// runner steps a frame, and the tests compare the order, positions and finger indexes of what
// comes out. Broadcasts and the messages sent to a touched object go into one log, so their order
// relative to each other can be checked too. The fixture subscribes before a test creates its
// reader. Tests clear the log between steps to look at a single frame; entries whose message
// carries no finger have index -1.
struct Seen {
    std::string event;
    Vector3 pos;
    int32_t index = -1;
};

// Answers the three named requests of the 3D reader and writes them into a shared log.
struct Receiver : Behaviour {
    std::vector<Seen>* log = nullptr;
    // The handlers read log when a message arrives, not here, because Box assigns the pointer only
    // after AddComponent has returned.
    void Awake() override {
        Handle<TouchInfo3D>(AppMessages::HoldOnObject3D, [this](TouchInfo3D t) {
            log->push_back({"Hold:" + gameObject()->name(), t.touchPos, t.touchIndex});
        });
        Handle<TouchInfo3D>(AppMessages::ClickedOnObject3D, [this](TouchInfo3D t) {
            log->push_back({"Click:" + gameObject()->name(), t.touchPos, t.touchIndex});
        });
        Handle(AppMessages::ExitOnObject3D, [this] {
            log->push_back({"Exit:" + gameObject()->name(), {}, -1});
        });
    }
};

class InputReaderTest : public uitest::UiTest {
protected:
    InputReaderTest() {
        GameObject* c = GameObject::Create("Camera3D");
        c->transform().localPosition = {0, 0, -10};
        camera = c->AddComponent<Camera>();
        // The size is half the view's height, so 1280 units cover 1280 pixels. Screen y runs
        // downwards and world y upwards: pixel (460, 840) is world (460 - 360, 640 - 840) = (100,
        // -200), the point several tests below use.
        camera->orthographicSize = 640; // one world unit a pixel, centre of the screen at 0, 0
        // name is captured by value, since the loop variable is gone by the time a message
        // arrives.
        for (auto name : {AppEvents::ClickedOnScreen, AppEvents::ClickOnEmptyArea,
                          AppEvents::CancelledOnScreen})
            Messenger::AddListener<TouchInfo>(name, [this, name](TouchInfo t) {
                log.push_back({name.str(), t.touchPos, t.touchIndex});
            });
        for (auto name : {AppEvents::ClickedOnScreen3D, AppEvents::CancelledOnScreen3D})
            Messenger::AddListener<TouchInfo3D>(name, [this, name](TouchInfo3D t) {
                log.push_back({name.str(), t.touchPos, t.touchIndex});
            });
        Messenger::AddListener<Vector2>(AppEvents::MovedOnArea3D, [this](Vector2 d) {
            log.push_back({AppEvents::MovedOnArea3D.str(), {d.x, d.y, 0}, -1});
        });
    }
    // The listeners hold a pointer to this fixture, and this body runs before its log is
    // destroyed, so process-wide state is reset while that pointer is still valid.
    ~InputReaderTest() override { testing_support::ResetProcessState(); }
    GameObject* UiButton(Vector2 at) {
        GameObject* o = uitest::MakeImage(root(), "Button", at, {200, 200})->gameObject();
        // The tag, not the image, makes a touch count as one on the UI; an untagged image is
        // treated as empty area.
        o->SetTag("UI");
        return o;
    }
    GameObject* Box(const char* name, Vector3 at, int layer = 0) {
        GameObject* o = GameObject::Create(name);
        o->transform().localPosition = at;
        // The cube reaches 50 units to each side of its position, so a ball at the origin is hit
        // from pixel 310 to 410 across.
        o->AddComponent<BoxCollider>()->size = {100, 100, 100};
        o->GetComponent<BoxCollider>()->layer = layer;
        o->AddComponent<Receiver>()->log = &log;
        return o;
    }
    InputManager3D* Reader3D() {
        auto* reader = GameObject::Create("Input3D")->AddComponent<InputManager3D>();
        reader->cam = camera;
        return reader;
    }
    // Names alone, so that one comparison covers count and order; the tests then look up positions
    // by index in log.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const Seen& s : log) out.push_back(s.event);
        return out;
    }
    Camera* camera = nullptr;
    std::vector<Seen> log;
};

using Names = std::vector<std::string>;

TEST_F(InputReaderTest, TouchOnUiObjectEndsTheFramesTouches) {
    GameObject::Create("Input")->AddComponent<InputManager>();
    UiButton({0, 0}); // the screen's centre, 360 x 640
    Input::TouchDown(3, {360, 640});
    Input::TouchDown(4, {50, 50}); // same frame: not looked at
    runner_.Step();
    // The button spans pixels 260 to 460 by 540 to 740, so finger 3 hits it and the reader stops
    // there. Finger 4 gives no event, not even an empty click.
    ASSERT_EQ(Events(), (Names{"ClickedOnScreen"}));
    EXPECT_EQ(log[0].index, 3);
    EXPECT_EQ(log[0].pos, (Vector3{360, 640, 0}));
}

TEST_F(InputReaderTest, TouchOnUntaggedOrEmptyAreaIsAnEmptyClick) {
    GameObject::Create("Input")->AddComponent<InputManager>();
    uitest::MakeImage(root(), "Backdrop", {0, 0}, {200, 200}); // a UI object, not tagged "UI"
    Input::TouchDown(1, {360, 640});
    Input::TouchDown(2, {50, 70});
    runner_.Step();
    // A miss does not end the frame: both fingers are handled, each with its click followed by the
    // empty click. The empty clicks are therefore entries 1 and 3.
    ASSERT_EQ(Events(), (Names{"ClickedOnScreen", "ClickOnEmptyArea", "ClickedOnScreen",
                               "ClickOnEmptyArea"}));
    EXPECT_EQ(log[1].pos, (Vector3{360, 640, 0}));
    EXPECT_EQ(log[1].index, 1);
    EXPECT_EQ(log[3].pos, (Vector3{50, 70, 0}));
    EXPECT_EQ(log[3].index, 2);
    log.clear();
    runner_.Step(); // held fingers send nothing
    EXPECT_TRUE(log.empty());
}

TEST_F(InputReaderTest, EndedTouchKeepsItsFingerCancelledReportsZero) {
    auto* reader = GameObject::Create("Input")->AddComponent<InputManager>();
    reader->cam3D = camera;
    Input::TouchDown(7, {460, 840});
    Input::TouchDown(8, {360, 640});
    runner_.Step();
    log.clear();
    Input::TouchUp(7, {460, 840});
    // The last argument marks the touch as cancelled rather than lifted; it is then reported with
    // index 0 instead of 8.
    Input::TouchUp(8, {360, 640}, true);
    runner_.Step();
    ASSERT_EQ(Events(), (Names{"CancelledOnScreen", "CancelledOnScreen"}));
    EXPECT_EQ(log[0].index, 7);
    EXPECT_EQ(log[1].index, 0);
    // Lifted fingers are reported as world points through the 3D camera.
    EXPECT_NEAR(log[0].pos.x, 100, 1e-3);
    EXPECT_NEAR(log[0].pos.y, -200, 1e-3);
    EXPECT_NEAR(log[1].pos.x, 0, 1e-3);
}

TEST_F(InputReaderTest, TouchStartOnObjectHoldsAndClicksIt) {
    Reader3D();
    Box("Ball", {100, -200, 0});
    Input::SetMousePosition({460, 840});
    Input::TouchDown(2, {460, 840});
    runner_.Step();
    // The object gets its hold and its click before the broadcast goes out to everyone else.
    ASSERT_EQ(Events(), (Names{"Hold:Ball", "Click:Ball", "ClickedOnScreen3D"}));
    EXPECT_EQ(log[1].index, 2);
    EXPECT_NEAR(log[1].pos.x, 100, 1e-3);
    EXPECT_NEAR(log[1].pos.y, -200, 1e-3);
    EXPECT_EQ(log[1].pos.z, 0) << "the click record is flat";
    EXPECT_EQ(log[2].pos.z, 0);
    EXPECT_NEAR(log[0].pos.z, -10, 1e-3) << "the hold carries the camera-plane point";
}

TEST_F(InputReaderTest, LiftingAfterHoldingCancelsThenExits) {
    auto* reader = Reader3D();
    GameObject* ball = Box("Ball", {0, 0, 0});
    Input::TouchDown(1, {360, 640});
    runner_.Step();
    // A second frame with the finger still down keeps the ball as the last touched object, which
    // the lift then has to release.
    runner_.Step();
    EXPECT_EQ(reader->lastTouchedObj.get(), ball);
    log.clear();
    Input::TouchUp(1, {360, 640});
    runner_.Step();
    // Still over the ball when lifted: held once more, then the end, then the leave.
    EXPECT_EQ(Events(), (Names{"Hold:Ball", "CancelledOnScreen3D", "Exit:Ball"}));
    EXPECT_EQ(log[1].index, 1);
    // Cleared along with the exit, so a later touch can't send the ball a second one.
    EXPECT_EQ(reader->lastTouchedObj.get(), nullptr);
}

TEST_F(InputReaderTest, MovingOffAnObjectExitsItAndReportsTheMovement) {
    auto* reader = Reader3D();
    Box("Ball", {0, 0, 0});
    Input::TouchDown(1, {360, 640});
    runner_.Step();
    log.clear();
    Input::TouchMove(1, {660, 600});
    runner_.Step();
    ASSERT_EQ(Events(), (Names{"Exit:Ball", "MovedOnArea3D"}));
    // The movement is in raw screen pixels, (660 - 360, 600 - 640), with y not turned round as it
    // is for world points. The new spot lies 300 units right of the ball's centre, well outside
    // its 50.
    EXPECT_EQ(log[1].pos, (Vector3{300, -40, 0}));
    EXPECT_EQ(reader->lastTouchedObj.get(), nullptr);
    log.clear();
    Input::TouchUp(1, {660, 600}, true);
    runner_.Step();
    ASSERT_EQ(Events(), (Names{"CancelledOnScreen3D"})) << "nothing left to exit";
    EXPECT_EQ(log[0].index, 0);
}

TEST_F(InputReaderTest, ObjectsOutsideTheCullingMaskAreNotTouched) {
    // The mask has only bit 0 set, while the box sits on layer 3, whose bit is 8; 1 & 8 is 0, so
    // the cast passes it by. The broadcast click still goes out.
    camera->cullingMask = 1u << 0;
    auto* reader = Reader3D();
    Box("Hidden", {0, 0, 0}, 3);
    // One frame before the touch lets the reader take its mask from the camera.
    runner_.Step();
    EXPECT_EQ(reader->layerBitMask, 1u);
    Input::TouchDown(1, {360, 640});
    runner_.Step();
    EXPECT_EQ(Events(), (Names{"ClickedOnScreen3D"}));
}

TEST_F(InputReaderTest, OnlyTheFirstFingerIsCast) {
    Reader3D();
    Box("Ball", {0, 0, 0});
    Input::TouchDown(1, {50, 50});
    Input::TouchDown(2, {360, 640});
    runner_.Step();
    // Finger 1 lands at world (-310, 590), far from the ball, and finger 2 right on it. No hold or
    // click for the ball shows that the second finger was not cast, and it adds no broadcast
    // either.
    EXPECT_EQ(Events(), (Names{"ClickedOnScreen3D"}));
}

TEST_F(InputReaderTest, UiCameraIsFoundByItsTag) {
    GameObject* ui = GameObject::Create("UICamera");
    ui->SetTag("Camera_UI");
    auto* uiCam = ui->AddComponent<Camera>();
    auto* reader = Reader3D();
    // The reader was given only its 3D camera; the other one is looked up by tag and is in place
    // after a frame.
    runner_.Step();
    EXPECT_EQ(reader->cam2D.get(), uiCam);
}

TEST(InputReaderLookupTest, MissingReadersWarnWithTheirNames) {
    HeadlessRunner runner;
    LogCapture capture;
    EXPECT_EQ(InputManager::instance(), nullptr);
    EXPECT_EQ(InputManager3D::instance(), nullptr);
    EXPECT_TRUE(capture.Contains("Could not locate an InputManager object. \n You have to have "
                                 "exactly one InputManager in the scene."));
    EXPECT_TRUE(capture.Contains("Could not locate an InputManager3D object. \n You have to have "
                                 "exactly one InputManager3D in the scene."));
    auto* reader = GameObject::Create("Input")->AddComponent<InputManager>();
    // The failed lookup above is not remembered: once a reader exists, it is found.
    EXPECT_EQ(InputManager::instance(), reader);
    // Drops the remembered reader, which belongs to this test's scene and must not be handed to a
    // later test.
    ForgetSceneSingletons();
}

} // namespace

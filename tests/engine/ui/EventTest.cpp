// Hit testing and the order of pointer events, canvas groups, drags, fingers and the back key.
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace uitest;

namespace {

// Records every pointer event it hears as "name:Event".
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
    ENGINE_COMPONENT(Recorder)
public:
    // The log belongs to the test and has to outlive the component. Several recorders share one
    // log, so a single vector shows the order of events across elements.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { Add("Enter"); }
    void OnPointerExit(PointerEventData&) override { Add("Exit"); }
    void OnPointerDown(PointerEventData&) override { Add("Down"); }
    void OnPointerUp(PointerEventData&) override { Add("Up"); }
    void OnPointerClick(PointerEventData&) override { Add("Click"); }
    void OnBeginDrag(PointerEventData&) override { Add("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Add("Drag"); }
    void OnEndDrag(PointerEventData&) override { Add("EndDrag"); }

private:
    void Add(const char* e) { log_->push_back(gameObject()->name() + ":" + e); }
    std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;

class EventTest : public UiTest {
protected:
    // Screen point of a canvas point (the test canvas is 720 x 1280 at scale 1).
    static Vector2 At(float x, float y) { return {x, 1280 - y}; }
    // Handed by pointer to each Recorder; tests clear it between gestures to compare only the
    // newest events.
    Log log;
};

TEST_F(EventTest, TapDeliversDownUpClickToTheTopmostElement) {
    Image* back = MakeImage(root(), "Back", {0, 0}, {400, 400});
    back->gameObject()->AddComponent<Recorder>(&log);
    Image* front = MakeImage(root(), "Front", {0, 0}, {100, 100});
    front->gameObject()->AddComponent<Recorder>(&log);
    Tap(At(360, 640));
    // Both images cover the point, but the later sibling lies on top and takes the whole tap; the
    // one behind hears nothing, not even Enter.
    EXPECT_EQ(log, (Log{"Front:Enter", "Front:Down", "Front:Up", "Front:Click"}));
    log.clear();
    // x = 510 is inside the back image, which spans 160 to 560, and outside the front one, which
    // spans 310 to 410. The old element has to hear Exit before the new one hears Enter.
    MoveTo(At(360 + 150, 640)); // only the back one is there
    EXPECT_EQ(log, (Log{"Front:Exit", "Back:Enter"}));
}

TEST_F(EventTest, EventsBubbleToTheNearestAncestorThatTakesThem) {
    Image* parent = MakeImage(root(), "Parent", {0, 0}, {200, 200});
    parent->gameObject()->AddComponent<Recorder>(&log);
    MakeImage(parent->gameObject(), "Label", {0, 0}, {50, 50}); // an element with no handlers
    // The label is the topmost hit, but it handles nothing, so each event climbs to the parent and
    // is logged under the parent's name.
    Tap(At(360, 640));
    EXPECT_EQ(log, (Log{"Parent:Enter", "Parent:Down", "Parent:Up", "Parent:Click"}));
}

TEST_F(EventTest, RaycastAllListsEveryElementUnderThePointTopmostFirst) {
    Image* a = MakeImage(root(), "A", {0, 0}, {300, 300});
    Image* b = MakeImage(a->gameObject(), "B", {0, 0}, {100, 100});
    Image* c = MakeImage(root(), "C", {0, 0}, {50, 50});
    // C would be topmost here, so its absence from the list shows that the flag removes it from
    // hit testing altogether.
    c->raycastTarget = false;
    auto hits = ui_.events().RaycastAll(At(360, 640));
    // A child lies over its parent, so B comes before A.
    EXPECT_EQ(hits, (std::vector<GameObject*>{b->gameObject(), a->gameObject()}));
    EXPECT_TRUE(ui_.events().RaycastAll(At(10, 10)).empty());
}

TEST_F(EventTest, CanvasGroupThatDoesNotBlockLetsTouchesThrough) {
    Image* under = MakeImage(root(), "Under", {0, 0}, {300, 300});
    under->gameObject()->AddComponent<Recorder>(&log);
    Image* over = MakeImage(root(), "Over", {0, 0}, {300, 300});
    over->gameObject()->AddComponent<Recorder>(&log);
    auto* group = over->gameObject()->AddComponent<CanvasGroup>();
    // The upper image stays in place and still has a recorder; only this flag sends the tap to the
    // image below.
    group->blocksRaycasts = false;
    Tap(At(360, 640));
    EXPECT_EQ(log.front(), "Under:Enter");
    EXPECT_EQ(log.back(), "Under:Click");
}

TEST_F(EventTest, MaskedOutPartsOfAChildAreNotHit) {
    Image* viewport = MakeImage(root(), "Viewport", {0, 0}, {100, 100});
    viewport->gameObject()->AddComponent<Mask>();
    Image* wide = MakeImage(viewport->gameObject(), "Wide", {0, 0}, {400, 50});
    // The viewport spans x 310 to 410. A point at 390 hits the wide child, while 510 is inside the
    // child's own rectangle but outside the mask, so nothing is hit there.
    EXPECT_EQ(ui_.events().RaycastTop(At(360 + 30, 640)), wide->gameObject());
    EXPECT_EQ(ui_.events().RaycastTop(At(360 + 150, 640)), nullptr);
}

TEST_F(EventTest, DragPastTheThresholdBeginsADragAndCancelsTheClick) {
    Image* item = MakeImage(root(), "Item", {0, 0}, {400, 400});
    item->gameObject()->AddComponent<Recorder>(&log);
    // The 4 pixel move logs nothing. The move to 390 passes the threshold and logs both BeginDrag
    // and the first Drag, and the move to 400 logs the second. On release Up comes before EndDrag,
    // and no Click follows because a drag had begun.
    Press(At(360, 640));
    MoveTo(At(364, 640)); // under the threshold
    MoveTo(At(390, 640));
    MoveTo(At(400, 640));
    Release();
    EXPECT_EQ(log, (Log{"Item:Enter", "Item:Down", "Item:BeginDrag", "Item:Drag", "Item:Drag",
                        "Item:Up", "Item:EndDrag"}));
}

TEST_F(EventTest, ButtonClicksOnlyWhenInteractable) {
    Image* img = MakeImage(root(), "Button", {0, 0}, {100, 100});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap(At(360, 640));
    EXPECT_EQ(clicks, 1);
    // Press and Release are used separately here so that the pressed tint can be seen while the
    // pointer is down.
    Press(At(360, 640));
    EXPECT_EQ(img->tint, button->colors.pressed);
    Release();
    EXPECT_EQ(clicks, 2);
    button->SetInteractable(false);
    // No frame is stepped in between: changing the button's own flag has to update the tint at
    // once.
    EXPECT_EQ(img->tint, button->colors.disabled);
    Tap(At(360, 640));
    EXPECT_EQ(clicks, 2);
    button->SetInteractable(true);
    // The button's own flag is on again, so only the group can be what blocks this tap.
    img->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Tap(At(360, 640));
    EXPECT_EQ(clicks, 2);
    runner_.Step(); // the tint follows the group at the next frame
    EXPECT_EQ(img->tint, button->colors.disabled);
}

TEST_F(EventTest, ReleasingOutsideTheButtonIsNoClick) {
    auto* button =
        MakeImage(root(), "Button", {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
    // This image lies under the release point at x = 660, so the pointer ends over another element
    // rather than over empty space.
    MakeImage(root(), "Elsewhere", {300, 0}, {50, 50});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The pointer travels 300, so a threshold of 1000 keeps a drag from starting. Without it, the
    // drag would cancel the click and the test would pass without checking where the release
    // happened.
    ui_.events().dragThreshold = 1000;
    Press(At(360, 640));
    MoveTo(At(360 + 300, 640));
    Release();
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventTest, TwoFingersPressTwoButtonsIndependently) {
    auto* left =
        MakeImage(root(), "L", {-200, 0}, {100, 100})->gameObject()->AddComponent<Button>();
    auto* right =
        MakeImage(root(), "R", {200, 0}, {100, 100})->gameObject()->AddComponent<Button>();
    Log clicks;
    left->onClick.AddListener([&] { clicks.push_back("L"); });
    right->onClick.AddListener([&] { clicks.push_back("R"); });
    // Each finger has its own id, and the steps between the touches deliver them in separate
    // frames. Both buttons must stay pressed together.
    Input::TouchDown(1, At(160, 640));
    runner_.Step();
    Input::TouchDown(2, At(560, 640));
    runner_.Step();
    EXPECT_TRUE(left->isPressed());
    EXPECT_TRUE(right->isPressed());
    // The second finger lifts first, so R clicks before L; a press tracked by one shared pointer
    // could not give this order.
    Input::TouchUp(2, At(560, 640));
    runner_.Step();
    Input::TouchUp(1, At(160, 640));
    runner_.Step();
    EXPECT_EQ(clicks, (Log{"R", "L"}));
    // A tap that starts and ends within one frame still clicks.
    Input::TouchDown(3, At(160, 640));
    Input::TouchUp(3, At(160, 640));
    // Down and up are both waiting when this one step runs, so they must be handled in order
    // rather than reduced to the final state, which would lose the tap.
    runner_.Step();
    EXPECT_EQ(clicks, (Log{"R", "L", "L"}));
}

TEST_F(EventTest, BackKeyReachesListeners) {
    int backs = 0;
    auto id = ui_.events().AddBackListener([&] { ++backs; });
    Input::SetKey(KeyCode::Escape, true);
    runner_.Step();
    runner_.Step(); // held: not again
    // The key has to come up here, so that the later SetKey counts as a new press. Otherwise the
    // unchanged count at the end would prove nothing about the removed listener.
    Input::SetKey(KeyCode::Escape, false);
    runner_.Step();
    EXPECT_EQ(backs, 1);
    ui_.events().RemoveBackListener(id);
    Input::SetKey(KeyCode::Escape, true);
    runner_.Step();
    EXPECT_EQ(backs, 1);
}

TEST_F(EventTest, ToggleGroupKeepsExactlyOneOn) {
    ToggleGroup* group = root()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        Image* box = MakeImage(root(), "T" + std::to_string(i), {-200.0f + 200 * i, 0}, {100, 100});
        // The check mark covers the middle of its box, so a tap there hits the mark first and
        // reaches the toggle on the parent by bubbling.
        Image* check = MakeImage(box->gameObject(), "Check", {0, 0}, {50, 50});
        auto* t = box->gameObject()->AddComponent<Toggle>();
        t->graphic = check;
        t->SetGroup(group);
        toggles.push_back(t);
    }
    // Set before the listeners are added, so the log holds only what the taps cause.
    toggles[0]->SetIsOn(true);
    Log changes;
    for (auto* t : toggles)
        t->onValueChanged.AddListener(
            [&, t](bool on) { changes.push_back(t->gameObject()->name() + (on ? "+" : "-")); });
    Tap(At(360 + 200, 640));
    // The toggle that was on reports off before the new one reports on, and T1, which did not
    // change, stays silent.
    EXPECT_EQ(changes, (Log{"T0-", "T2+"}));
    EXPECT_FALSE(toggles[0]->graphic->enabled());
    EXPECT_TRUE(toggles[2]->graphic->enabled());
    Tap(At(360 + 200, 640)); // the one that is on stays on
    EXPECT_TRUE(toggles[2]->isOn());
    // With this set, the same tap that was refused a moment ago may turn the last toggle off and
    // leave the group empty.
    group->allowSwitchOff = true;
    Tap(At(360 + 200, 640));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(EventTest, SliderFollowsPressAndDrag) {
    RectTransform* track = MakeRect(root(), "Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 40});
    track->gameObject()->AddComponent<Image>();
    RectTransform* fill = MakeRect(track->gameObject(), "Fill", {0, 0}, {0, 0.5f}, {}, {0, 0});
    // The fill starts with no width but the track's full height; the slider then sets how far it
    // reaches by moving the x of this anchor, which ends at 1 for a full bar.
    fill->anchorMax = {0, 1};
    fill->gameObject()->AddComponent<Image>();
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->SetRange(0, 200);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // The track spans x 160 to 560, so 260 is 100 / 400 of the way, and a quarter of the range 0
    // to 200 is 50. The press alone sets the value and starts the dragging state, before any move.
    Press(At(160 + 100, 640)); // a quarter along
    EXPECT_TRUE(slider->isDragging());
    EXPECT_FLOAT_EQ(slider->value(), 50);
    MoveTo(At(160 + 300, 640));
    // x = 900 lies beyond the track, so the value must stop at 200. The release adds no further
    // entry to the list.
    MoveTo(At(900, 640)); // past the end
    Release();
    EXPECT_FALSE(slider->isDragging());
    EXPECT_EQ(values, (std::vector<float>{50, 150, 200}));
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
    slider->wholeNumbers = true;
    // Whole numbers round to the nearest, 12.6 to 13, rather than cutting off to 12. The list
    // keeps its three entries because this setter does not call the listeners.
    slider->SetValueWithoutNotify(12.6f);
    EXPECT_FLOAT_EQ(slider->value(), 13);
    EXPECT_EQ(values.size(), 3u);
}

} // namespace

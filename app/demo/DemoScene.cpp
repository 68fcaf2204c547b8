/*
 * Fills the current world with coloured boxes that show tweens, a coroutine sequence and a named
 * repeating step. BuildDemoScene creates each box through MakeBox, then starts a tween on it or
 * adds a behaviour that drives it. These change position, scale or colour; nothing here draws, so
 * a renderer has to read the Box components.
 */
#include "app/demo/DemoScene.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/tween/Tween.h"

namespace demo {
using namespace engine;

namespace {

Box* MakeBox(const char* name, Vector3 at, Color color, Vector2 size = {60, 60}) {
    GameObject* o = GameObject::Create(name);
    o->transform().localPosition = at;
    Box* b = o->AddComponent<Box>();
    b->color = color;
    b->size = size;
    return b;
}

// Walks its box around a square, pausing at each corner.
class Walker : public Behaviour {
    ENGINE_COMPONENT(Walker)
public:
    void Start() override { StartSequence(Walk()); }

private:
    Sequence Walk() {
        const Vector3 corners[] = {{160, 700}, {560, 700}, {560, 1100}, {160, 1100}};
        // The box is created on corners[0], so the first move goes to corners[1]; at i = 3 the
        // target wraps to corners[0] and closes the lap.
        for (int i = 0;; i = (i + 1) % 4) {
            Tween::Move(gameObject(), corners[(i + 1) % 4], 0.8f).SetEase(EaseType::InOutCubic);
            // The tween itself is not awaited, so this wait has to match its 0.8 s. With the pause
            // a side takes 1.1 s and a lap 4.4 s.
            co_await Wait(0.8f);
            co_await Wait(0.3f);
        }
    }
};

// Blinks its box by a repeating named step.
class Blinker : public Behaviour {
    ENGINE_COMPONENT(Blinker)
public:
    void Awake() override {
        // The name must equal the one InvokeRepeating gets in Start. on_ starts true to agree with
        // the bright colour given at creation, so the first step, after 0.5 s, dims the box.
        Handle("Blink", [this] {
            on_ = !on_;
            if (auto* box = gameObject()->GetComponent<Box>())
                box->color = on_ ? Color{1, 0.85f, 0.2f, 1} : Color{0.35f, 0.3f, 0.1f, 1};
        });
    }
    void Start() override { InvokeRepeating("Blink", 0.5f, 0.5f); }

private:
    bool on_ = true;
};

// Escape (the back key) ends the demo.
class QuitOnBack : public Behaviour {
    ENGINE_COMPONENT(QuitOnBack)
public:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
    }
};

} // namespace

void BuildDemoScene() {
    GameObject::Create("Controls")->AddComponent<QuitOnBack>();

    const EaseType eases[] = {EaseType::Linear, EaseType::InOutSine, EaseType::OutBounce,
                              EaseType::OutElastic, EaseType::InOutBack};
    const Color colours[] = {{0.95f, 0.35f, 0.35f, 1},
                             {0.98f, 0.6f, 0.2f, 1},
                             {0.3f, 0.75f, 0.4f, 1},
                             {0.3f, 0.55f, 0.95f, 1},
                             {0.7f, 0.4f, 0.9f, 1}};
    for (int i = 0; i < 5; ++i) {
        // Centres run from 100 to 620 in steps of 130, which keeps the five 60-wide boxes inside
        // the 720-wide design space.
        Box* b = MakeBox("Easing", {100.0f + i * 130.0f, 120}, colours[i]);
        Tween::Move(b->gameObject(), {100.0f + i * 130.0f, 520}, 1.6f)
            .SetEase(eases[i])
            .SetLoops(-1, LoopType::PingPong);
    }

    MakeBox("Walker", {160, 700}, {0.2f, 0.8f, 0.8f, 1})->gameObject()->AddComponent<Walker>();
    MakeBox("Blinker", {360, 900}, {1, 0.85f, 0.2f, 1}, {90, 90})
        ->gameObject()
        ->AddComponent<Blinker>();

    Box* pulse = MakeBox("Pulse", {360, 620}, {0.95f, 0.5f, 0.7f, 1}, {50, 50});
    Tween::Scale(pulse->gameObject(), {1.8f, 1.8f, 1}, 0.7f)
        .SetEase(EaseType::InOutQuad)
        .SetLoops(-1, LoopType::PingPong);
}

} // namespace demo

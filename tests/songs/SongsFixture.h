#pragma once
// The songs tests' world: the shell fixture's profile, clock and texts, a null audio device whose
// time advances with the stepped clock, the shared pool with a lyrics-line template, and the
// audio fixtures.

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "shell/pools/SpawnManager.h"
#include "songs/lyrics/KaraokeTextLine.h"
#include "tests/shell/ShellFixture.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

class SongsFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        audio_ = engine::AudioSystem::CreateNull(runner().loop());
        Texts(language_);
        engine::ObjectPool::Create("ObjectPool");
        spawner_ = engine::GameObject::Create("SpawnManager")->AddComponent<SpawnManager>();
        spawner_->KaraokeTextLine = LineTemplate();
    }
    void TearDown() override {
        audio_.reset();
        ShellFixture::TearDown();
    }

    static std::string Fixture(const std::string& name) {
        const char* root = std::getenv("LORRA_SOURCE_DIR");
        return std::string(root ? root : ".") + "/tests/engine/audio/fixtures/" + name;
    }

    // A line 600 units wide: the base label, and the mask (anchored left, width 0) holding the
    // overlay label at the base label's place.
    static engine::Prefab LineTemplate() {
        return {"KaraokeTextLine", [](engine::GameObject* parent) {
                    using namespace engine;
                    GameObject* o = GameObject::Create("KaraokeTextLine", parent);
                    auto* rt = o->AddComponent<ui::RectTransform>();
                    rt->sizeDelta = {600, 100};
                    auto* base = o->AddComponent<ui::Text>();
                    base->fontSize = 40;
                    base->alignment = ui::TextAnchor::MiddleLeft; // as the song screen's
                    auto* line = o->AddComponent<KaraokeTextLine>();
                    line->baseText = o->AddComponent<FontSelector>();

                    GameObject* m = GameObject::Create("Mask", o);
                    auto* mrt = m->AddComponent<ui::RectTransform>();
                    mrt->SetAnchors({0, 0}, {0, 1});
                    mrt->pivot = {0, 0.5f};
                    mrt->sizeDelta = {0, 0};
                    m->AddComponent<ui::Mask>()->showMaskGraphic = false;
                    line->maskRectTrans = mrt;

                    GameObject* ov = GameObject::Create("Overlay", m);
                    auto* ort = ov->AddComponent<ui::RectTransform>();
                    ort->SetAnchors({0, 0.5f}, {0, 0.5f});
                    ort->pivot = {0, 0.5f};
                    ort->sizeDelta = {600, 100};
                    auto* overlay = ov->AddComponent<ui::Text>();
                    overlay->fontSize = 40;
                    overlay->alignment = ui::TextAnchor::MiddleLeft;
                    line->overlayText = ov->AddComponent<FontSelector>();
                    return o;
                }};
    }

    // One frame after the decoding workers are done, so that what is heard follows the clock
    // exactly.
    void Frame() {
        runner().loop().tasks().WaitIdle();
        runner().Step();
    }
    void Run(double seconds) {
        for (long i = std::lround(seconds / kFrame); i > 0; --i) Frame();
    }
    // Frames until `done` (at most `frames`); whether it came.
    bool StepUntil(const std::function<bool()>& done, int frames = 400) {
        for (int i = 0; i < frames && !done(); ++i) Frame();
        return done();
    }

    float MaskWidth(KaraokeTextLine* line) const { return line->maskRectTrans->sizeDelta.x; }

    ELanguage language_ = ELanguage::English;
    std::unique_ptr<engine::AudioSystem> audio_;
    SpawnManager* spawner_ = nullptr;
};

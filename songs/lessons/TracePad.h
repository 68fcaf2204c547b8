#pragma once
// Where a child traces a letter: the letter large and faint, its centre line dotted with a start
// dot, and the finger's path drawn over it as a thick coloured line, sampled as the pointer
// moves. When the finger lifts the trace is judged: at once when it already passes, else after
// a moment with no new stroke (a letter may take several). A failed trace fades away.

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "songs/lessons/LetterGuide.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TracePad : public engine::ui::Graphic,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IPointerUpHandler,
                 public engine::ui::IInitializePotentialDragHandler,
                 public engine::ui::IBeginDragHandler,
                 public engine::ui::IDragHandler,
                 public engine::ui::IEndDragHandler {
    ENGINE_COMPONENT(TracePad)
public:
    // The letter's room on the pad beyond its ink, in letter heights on every side.
    float margin = 0.25f;
    float strokeWidth = 0.1f; // the finger's line, in letter heights
    float judgeDelay = 1.0f;  // seconds after the finger lifts before a partial trace is judged
    float fadeTime = 0.6f;    // a failed trace's fade
    engine::Color letterColor{0.86f, 0.88f, 0.93f, 1};
    engine::Color dotColor{0.55f, 0.6f, 0.7f, 1};
    engine::Color startColor{0.2f, 0.72f, 0.35f, 1};
    engine::Color strokeColor{0.95f, 0.45f, 0.2f, 1};
    std::shared_ptr<engine::render::Font> font;
    // A trace judged: passed or not. The pad takes no new strokes after a pass until Clear.
    std::function<void(const TraceResult&)> onJudged;

    // Shows a letter (the device form of its text, as the display font draws it) and clears.
    void SetLetter(std::shared_ptr<const LetterGuide> guide, std::u32string deviceText);
    void Clear();

    const std::vector<TracePath>& strokes() const { return strokes_; }
    const LetterGuide* guide() const { return guide_.get(); }
    bool passed() const { return passed_; }
    bool judging() const { return judgeAt_.has_value(); }
    // A screen point in letter heights from the top left of the letter's ink box.
    engine::Vector2 ToLetter(engine::Vector2 screen) const;
    engine::Vector2 ToScreen(engine::Vector2 letter) const;

    void Update() override;
    void Draw(engine::ui::DrawContext& context, const engine::ui::RectFrame& frame) override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData&) override {}
    void OnBeginDrag(engine::ui::PointerEventData&) override {}
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData&) override {}

private:
    struct Box {
        engine::Rect pad;    // the pad, screen pixels
        engine::Vector2 ink; // the ink box's top left, screen pixels
        float height = 0;    // the letter's height, screen pixels
    };
    Box Layout() const;
    void Judge();
    void Stamp(engine::Vector2 a, engine::Vector2 b);
    void MakeGuidePicture(const Box& box);

    std::shared_ptr<const LetterGuide> guide_;
    std::unique_ptr<TraceCheck> check_;
    std::u32string deviceText_;
    std::vector<TracePath> strokes_;
    bool down_ = false, passed_ = false;
    std::optional<float> judgeAt_, fadeFrom_;
    float fade_ = 1;
    std::shared_ptr<engine::render::Texture> picture_, ink_;
};

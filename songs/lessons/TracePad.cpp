/*
 * Collects finger strokes over a letter, has them checked against its guide and draws both.
 * Strokes are kept in letter heights, so they survive a change of the pad's size, while two
 * pad-sized textures hold the pixels: the guide picture and the ink. Pointer events add points and
 * stamp them into the ink; lifting the finger either judges at once or sets a deadline that Update
 * watches. A failure starts a fade that ends in Clear, while a pass locks the pad until Clear.
 * Draw builds the textures when they are absent or the size has changed.
 */
#include "songs/lessons/TracePad.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::render::Bitmap;
using engine::render::ColorByte;

namespace {

// Paints a round-ended segment of `radius` in `color`, with a one-pixel soft edge, over what is
// there (source over), touching only the pixels near it.
void PaintSegment(Bitmap& bm, Vector2 a, Vector2 b, float radius, Color color) {
    // The box is cut to the bitmap, so a segment wholly outside gives an empty range and paints
    // nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - radius - 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - radius - 1)));
    const int x1 =
        std::min(bm.width - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + radius + 1)));
    const int y1 =
        std::min(bm.height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + radius + 1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = SegmentDistance({x + 0.5f, y + 0.5f}, a, b);
            // Distance runs from the pixel's centre: cover is full up to half a pixel inside the
            // edge, 0.5 on it and zero half a pixel outside.
            const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f) * color.a;
            if (cover <= 0) continue;
            std::uint8_t* p = bm.at(x, y);
            const float under = p[3] / 255.0f;
            // Colours are stored without alpha multiplied in, so mix divides by the new alpha.
            // Cover 0.5 over an empty pixel gives alpha 0.5 and the unchanged colour. Skipping
            // zero cover above keeps this divisor above zero.
            const float out = cover + under * (1 - cover);
            auto mix = [&](int i, float c) {
                const float below = p[i] / 255.0f;
                p[i] = ColorByte((c * cover + below * under * (1 - cover)) / out);
            };
            mix(0, color.r), mix(1, color.g), mix(2, color.b);
            p[3] = ColorByte(out);
        }
}

} // namespace

void TracePad::SetLetter(std::shared_ptr<const LetterGuide> guide, std::u32string deviceText) {
    guide_ = std::move(guide);
    deviceText_ = std::move(deviceText);
    check_ = guide_ ? std::make_unique<TraceCheck>(*guide_) : nullptr;
    // Draw compares only sizes, so without this reset a new letter on the same pad would keep the
    // old picture.
    picture_.reset();
    Clear();
}

void TracePad::Clear() {
    strokes_.clear();
    down_ = passed_ = false;
    judgeAt_.reset();
    fadeFrom_.reset();
    fade_ = 1;
    if (ink_) {
        // The texture is wiped rather than dropped: Draw makes a new one only along with the guide
        // picture.
        std::fill(ink_->mutablePixels().rgba.begin(), ink_->mutablePixels().rgba.end(), 0);
        ink_->MarkChanged();
    }
}

// Fits the letter and its margin into the pad and centres it. With margin 0.25, a guide width of 1
// and a pad of 900 by 600, the height is min(600 / 1.5, 900 / 1.5) = 400 and the ink starts at
// (250, 100). Without a canvas, rect or guide the height stays 0, which callers test for.
TracePad::Box TracePad::Layout() const {
    Box box;
    const auto* canvas = gameObject()->GetComponentInParent<engine::ui::Canvas>();
    const auto* rect = rectTransform();
    if (!canvas || !rect || !guide_) return box;
    box.pad = canvas->ToScreen(rect->worldRect());
    const float w = guide_->width;
    box.height = std::min(box.pad.height / (1 + 2 * margin), box.pad.width / (w + 2 * margin));
    box.ink = {box.pad.x + (box.pad.width - w * box.height) / 2,
               box.pad.y + (box.pad.height - box.height) / 2};
    return box;
}

Vector2 TracePad::ToLetter(Vector2 screen) const {
    const Box box = Layout();
    if (box.height <= 0) return {};
    return {(screen.x - box.ink.x) / box.height, (screen.y - box.ink.y) / box.height};
}

Vector2 TracePad::ToScreen(Vector2 letter) const {
    const Box box = Layout();
    return {box.ink.x + letter.x * box.height, box.ink.y + letter.y * box.height};
}

void TracePad::OnPointerDown(engine::ui::PointerEventData& e) {
    if (!guide_ || passed_) return;
    if (fadeFrom_) Clear(); // a new try starts on a clean letter
    // A further stroke puts off the judgement, so all strokes of the letter are judged together.
    judgeAt_.reset();
    down_ = true;
    strokes_.push_back({ToLetter(e.position)});
    // A segment of no length paints a round dot, so a mere tap shows too.
    Stamp(strokes_.back().back(), strokes_.back().back());
}

void TracePad::OnDrag(engine::ui::PointerEventData& e) {
    if (!down_ || strokes_.empty()) return;
    const Vector2 p = ToLetter(e.position);
    const Vector2 last = strokes_.back().back();
    // Finer than a pixel adds nothing but work.
    const Box box = Layout();
    // The last point stays as it was, so slow movement adds up until it reaches a pixel. At height
    // 400, 0.002 is 0.8 pixels and is skipped; 0.003 is 1.2 and is kept.
    if (std::hypot(p.x - last.x, p.y - last.y) * box.height < 1) return;
    strokes_.back().push_back(p);
    Stamp(last, p);
}

void TracePad::OnPointerUp(engine::ui::PointerEventData& e) {
    if (!down_) return;
    // Takes in the release point; it must come before down_ is cleared, as OnDrag ignores a raised
    // finger.
    OnDrag(e);
    down_ = false;
    if (check_ && check_->Check(strokes_).passed)
        Judge();
    else
        judgeAt_ = static_cast<float>(engine::Time::realtimeSinceStartup()) + judgeDelay;
}

void TracePad::Judge() {
    judgeAt_.reset();
    if (!check_) return;
    const TraceResult result = check_->Check(strokes_);
    passed_ = result.passed;
    // Set before the callback, so a listener that calls SetLetter or Clear has the last word on
    // the pad's state.
    if (!passed_) fadeFrom_ = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (onJudged) onJudged(result);
}

void TracePad::Update() {
    const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (judgeAt_ && !down_ && now >= *judgeAt_) Judge();
    if (fadeFrom_) {
        // Judge reads the clock after now was taken, so the difference can be just below zero; the
        // clamp holds the fade at 1 then. With fadeTime 0.6, 0.15 seconds in leaves 0.75.
        fade_ = 1 - std::clamp((now - *fadeFrom_) / std::max(fadeTime, 0.01f), 0.0f, 1.0f);
        if (fade_ <= 0) Clear();
    }
}

void TracePad::Stamp(Vector2 a, Vector2 b) {
    if (!ink_) return; // drawn in full once the pad has a size
    const Box box = Layout();
    // From letter heights to the texture's own pixels, whose origin is the pad's corner, not the
    // screen's.
    const Vector2 pa{(a.x * box.height) + box.ink.x - box.pad.x,
                     (a.y * box.height) + box.ink.y - box.pad.y};
    const Vector2 pb{(b.x * box.height) + box.ink.x - box.pad.x,
                     (b.y * box.height) + box.ink.y - box.pad.y};
    PaintSegment(ink_->mutablePixels(), pa, pb, strokeWidth * box.height / 2, strokeColor);
    ink_->MarkChanged();
}

void TracePad::MakeGuidePicture(const Box& box) {
    const int w = std::max(1, static_cast<int>(std::lround(box.pad.width)));
    const int h = std::max(1, static_cast<int>(std::lround(box.pad.height)));
    Bitmap picture(w, h);
    const Vector2 origin{box.ink.x - box.pad.x, box.ink.y - box.pad.y};
    if (font && !deviceText_.empty()) {
        // Measured once at a known size, then drawn at the size whose ink is the letter's height.
        const Bitmap probe = font->DrawRun(deviceText_, 200);
        if (!probe.empty()) {
            // Takes ink height to grow in step with font size: a probe 150 pixels high for a
            // letter of 300 gives size 400.
            const int size = static_cast<int>(std::lround(200 * box.height / probe.height));
            const Bitmap letter = font->DrawRun(deviceText_, size);
            const int ox = static_cast<int>(std::lround(origin.x)),
                      oy = static_cast<int>(std::lround(origin.y));
            for (int y = 0; y < letter.height; ++y)
                for (int x = 0; x < letter.width; ++x) {
                    const int px = ox + x, py = oy + y;
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    std::uint8_t* p = picture.at(px, py);
                    p[0] = ColorByte(letterColor.r), p[1] = ColorByte(letterColor.g);
                    p[2] = ColorByte(letterColor.b);
                    // Only the glyph's coverage is used; the colour comes from letterColor, whose
                    // own alpha is not applied.
                    p[3] = letter.at(x, y)[3];
                }
        }
    }
    // The centre line as dots, and the start dot over them.
    const float dotRadius = 0.018f * box.height, step = 0.06f * box.height;
    for (const auto& stroke : guide_->strokes) {
        float carry = 0;
        for (size_t i = 1; i < stroke.size(); ++i) {
            const Vector2 a = origin + stroke[i - 1] * box.height,
                          b = origin + stroke[i] * box.height;
            const float len = std::hypot(b.x - a.x, b.y - a.y);
            for (float t = carry; t < len; t += step) {
                const Vector2 p = a + (b - a) * (t / len);
                PaintSegment(picture, p, p, dotRadius, dotColor);
            }
            // Carries the dot spacing round corners. With step 24 and a segment of 50, dots fall
            // at 0, 24 and 48; fmod(-50, 24) is -2, so the next falls 22 into the following
            // segment.
            carry = std::fmod(carry - len, step);
            if (carry < 0) carry += step;
        }
    }
    const Vector2 start = origin + guide_->start * box.height;
    PaintSegment(picture, start, start, 0.05f * box.height, startColor);
    PaintSegment(picture, start, start, 0.02f * box.height, Color{1, 1, 1, 1});
    picture_ = std::make_shared<engine::render::Texture>(std::move(picture));

    // The finger's layer, the same size; strokes so far are painted again at the new size.
    ink_ = std::make_shared<engine::render::Texture>(Bitmap(w, h));
    // Stamp needs ink_ in place, so this follows its creation. A stroke holds at least its first
    // point, which makes front() valid.
    for (const auto& stroke : strokes_) {
        Stamp(stroke.front(), stroke.front());
        for (size_t i = 1; i < stroke.size(); ++i) Stamp(stroke[i - 1], stroke[i]);
    }
}

void TracePad::Draw(engine::ui::DrawContext& ctx, const engine::ui::RectFrame&) {
    if (!guide_) return;
    const Box box = Layout();
    if (box.height <= 0) return;
    // The picture depends on the pad's size alone: a pad that slides in is not drawn again.
    if (!picture_ || std::lround(box.pad.width) != picture_->width() ||
        std::lround(box.pad.height) != picture_->height())
        MakeGuidePicture(box);
    const Color tint = FinalColor(ctx.alpha);
    ctx.renderer->DrawTexture(*picture_, std::nullopt, box.pad, tint);
    // Both textures are made together, so ink_ exists whenever the picture does. The fade applies
    // to the finger's line alone.
    if (!strokes_.empty())
        ctx.renderer->DrawTexture(*ink_, std::nullopt, box.pad,
                                  Color{tint.r, tint.g, tint.b, tint.a * fade_});
}

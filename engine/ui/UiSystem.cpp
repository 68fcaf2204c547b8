/*
 * Joins the UI to the frame loop through three callbacks: before update, a script step, layout and
 * pointer events; at the end of the frame, drawing into the target if one is set; and an answer to
 * how soon the next frame is wanted. Movement is judged by hashing the walked UI tree.
 * drawnSignature_ holds the hash of the last drawn picture, lastSignature_ that of the last one
 * drawn or compared.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Automation.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {

UiSystem::UiSystem(FrameLoop& loop) : loop_(loop), events_(loop.world()) {
    hooks_.push_back(loop_.AddHook(FrameLoop::Hook::BeforeUpdate, [this] {
        if (automation_) automation_->Tick();
        // Touches land where the elements are now, layout groups included.
        UiTree::ApplyLayout(loop_.world());
        events_.Process();
    }));
    hooks_.push_back(loop_.AddHook(FrameLoop::Hook::EndOfFrame, [this] {
        if (target_) Draw(*target_);
    }));
    hooks_.push_back(loop_.AddDemand([this] { return NextFrameIn(); }));
}

// Zero asks for a frame at once, empty asks for none. A script waiting 0.5 s yields 0.5 unless the
// picture changed, which wins with 0. The tree walk comes last because it costs most.
std::optional<double> UiSystem::NextFrameIn() {
    if (!shots_.empty() || events_.anyPointerDown()) return 0;
    for (auto& b : busy_)
        if (b()) return 0;
    std::optional<double> next;
    if (automation_ && !automation_->finished()) {
        next = automation_->NextStepIn();
        if (next && *next <= 0) return 0;
    }
    // What animates without saying so still moves: a picture that changed asks for the next.
    if (PictureChanged()) return 0;
    return next;
}

bool UiSystem::PictureChanged(bool fresh) {
    const std::uint64_t frame = loop_.world().clock().frameCount();
    // The answer is kept per frame: a second comparison would meet the hash just stored and report
    // no change.
    if (fresh || comparedFrame_ != frame) {
        comparedFrame_ = frame;
        const std::uint64_t now = Signature();
        changedThisFrame_ = now != lastSignature_;
        lastSignature_ = now;
    }
    return changedThisFrame_;
}

// The callbacks capture this, so they must go before the members do, and the loop must outlive
// this object.
UiSystem::~UiSystem() {
    for (size_t id : hooks_) loop_.RemoveHook(id);
}

void UiSystem::Draw(render::Renderer& renderer) {
    UiRenderer::Draw(loop_.world(), renderer, background);
    // Hashed after drawing, because drawing lays out the canvases and can move rectangles.
    drawnSignature_ = lastSignature_ = Signature();
    ++framesDrawn_;
    if (shots_.empty()) return;
    const render::Bitmap pixels = renderer.ReadPixels();
    // The list is emptied first, so a done callback may request another screenshot; that one waits
    // for the next draw.
    auto shots = std::move(shots_);
    shots_.clear();
    for (auto& s : shots) {
        const bool ok = render::ImageCodec::SavePng(pixels, s.path);
        if (!ok) Log::Error("could not write screenshot " + s.path);
        if (s.done) s.done(ok);
    }
}

namespace {
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes raw bytes, so a type with padding needs its own overload, like the field-by-field
    // ones below. Pointers count by address, so hashes mean nothing across runs.
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Add(const Rect& r) {
        Add(r.x);
        Add(r.y);
        Add(r.width);
        Add(r.height);
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
};
} // namespace

std::uint64_t UiSystem::Signature() const {
    Hasher h;
    h.Add(background);
    UiTree::Walk(loop_.world(), [&](const UiNode& node) {
        h.Add(node.object);
        h.Add(node.frame.World());
        h.Add(node.alpha);
        h.Add(node.clip.has_value());
        if (node.clip) h.Add(*node.clip);
        for (const auto& c : node.object->components()) {
            auto* g = dynamic_cast<const Graphic*>(c.get());
            if (!g) continue;
            h.Add(g->enabled());
            h.Add(g->color);
            h.Add(g->tint);
            if (auto* t = dynamic_cast<const Text*>(g)) {
                h.Bytes(t->text().data(), t->text().size());
                h.Add(t->font.get());
                h.Add(t->fontSize);
                h.Add(t->alignment);
                h.Add(t->caretIndex);
                h.Add(t->lineSpacing);
            } else if (auto* i = dynamic_cast<const Image*>(g)) {
                h.Add(i->type);
                h.Add(i->fillAmount);
                h.Add(i->sprite.has_value());
                if (i->sprite && i->sprite->texture) {
                    h.Add(i->sprite->texture->id());
                    // The id alone would miss new content in the same texture.
                    h.Add(i->sprite->texture->version());
                }
            } else if (auto* r = dynamic_cast<const RawImage*>(g)) {
                h.Add(r->texture ? r->texture->id() : 0);
                h.Add(r->texture ? r->texture->version() : 0);
                h.Add(r->uvRect);
            }
        }
        return true;
    });
    return h.h;
}

bool UiSystem::NeedsRedraw() {
    PictureChanged(true);
    // framesDrawn_ covers the time before the first draw, when drawnSignature_ is only its initial
    // 0.
    return !shots_.empty() || lastSignature_ != drawnSignature_ || framesDrawn_ == 0;
}

bool UiSystem::Idle() {
    // Uses the last comparison's result without hashing again; it starts true, so a new system is
    // not idle.
    if (changedThisFrame_ || !shots_.empty()) return false;
    if (events_.anyPointerDown()) return false;
    if (automation_ && !automation_->finished()) return false;
    if (loop_.tweens().count() > 0 || loop_.world().sequenceCount() > 0) return false;
    // A scene load runs a step a frame.
    if (SceneManager::loading()) return false;
    for (auto& b : busy_)
        if (b()) return false;
    return true;
}

// Only queues the request; the file is written by the next Draw, which the caller must make if no
// target is set.
void UiSystem::RequestScreenshot(std::string path, std::function<void(bool)> done) {
    shots_.push_back({std::move(path), std::move(done)});
}

} // namespace engine::ui

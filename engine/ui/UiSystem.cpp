#include "engine/ui/UiSystem.h"

#include "engine/backend/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Automation.h"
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
}

UiSystem::~UiSystem() {
    for (size_t id : hooks_) loop_.RemoveHook(id);
}

void UiSystem::Draw(render::Renderer& renderer) {
    UiRenderer::Draw(loop_.world(), renderer, background);
    ++framesDrawn_;
    if (shots_.empty()) return;
    const render::Bitmap pixels = renderer.ReadPixels();
    auto shots = std::move(shots_);
    shots_.clear();
    for (auto& s : shots) {
        const bool ok = render::ImageCodec::SavePng(pixels, s.path);
        if (!ok) Log::Error("could not write screenshot " + s.path);
        if (s.done) s.done(ok);
    }
}

void UiSystem::RequestScreenshot(std::string path, std::function<void(bool)> done) {
    shots_.push_back({std::move(path), std::move(done)});
}

} // namespace engine::ui

#pragma once
// Keeps a video's picture at its own shape, as large as fits its parent.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace app {

class VideoFit : public engine::Behaviour {
    ENGINE_COMPONENT(VideoFit)
public:
    engine::Ref<engine::ui::RawImage> picture;

    void LateUpdate() override;
};

} // namespace app

// The engine's part: the messenger's listeners, the scene singletons found, the application's
// flags and slots, the input state.
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Messenger.h"
#include "engine/core/Singleton.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered = testing_support::AddStateReset([] {
    engine::Messenger::Cleanup();
    engine::ForgetSceneSingletons();
    engine::Application::Reset();
    engine::Input::Reset();
});
} // namespace

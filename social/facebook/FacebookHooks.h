#pragma once
// Points the screens' Facebook seam (shell/state/FacebookSignIn) at the Facebook layer: the
// login screen's Facebook button, the main screen's share, the profile box's sign-out. The main
// scene calls it once, after it adds Vondrel and FacebookManager.

namespace FacebookHooks {

void Install();

} // namespace FacebookHooks

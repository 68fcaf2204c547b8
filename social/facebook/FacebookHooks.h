#pragma once
// Points the screens' Facebook seams at the Facebook layer: the login screen's Facebook button
// and the main screen's share. The main scene calls it once, after it adds Vondrel and
// FacebookManager.

namespace FacebookHooks {

void Install();

} // namespace FacebookHooks

/*
 * Turns a sign-in or registration reply into a yes or no for the calling screen, and shows
 * messages through the scene's boxes.
 */
#include "accounts/SignInReply.h"

#include "client/VD_Json.h"
#include "client/VD_Redaction.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/Box_Toast.h"

namespace {
// The answer code of the boxes no one answers.
constexpr int32_t NoAnswer = -1;
} // namespace

void SignInReply::Tell(const std::string& titleID, const std::string& textID) {
    if (Box_Message* box = Box_Message::instance())
        box->Show(nullptr, titleID, textID, MessageBoxType::OK, NoAnswer, true);
}

bool SignInReply::Read(const engine::HttpResult& result) {
    // Hidden before any test, so that no outcome leaves the indicator up.
    Box_BusyIndicator::HideInScene();
    if (result.hasError()) {
        Box_Toast::ShowInScene(result.error());
        engine::Log::Info(VD_Redaction::Redact(result.error()));
        return false;
    }
    const auto root = vd_json::ParseObjectModel(result.text());
    if (!root || !root->is_object()) return false;
    // The three keys are checked before the code is read. A reply with "user", "player" and code
    // 200 passes; with code 401 and a "message" it gives false and a warning box.
    if (root->contains("user") && root->contains("player") && root->contains("code") &&
        VD_Utility::ParseInt(*root, "code") == 200)
        return true;
    if (root->contains("message")) Tell("ID_Warning", VD_Utility::ParseString(*root, "message"));
    return false;
}

#include "accounts/SignInReply.h"

#include "client/VD_FailureText.h"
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
    Box_BusyIndicator::HideInScene();
    const auto root = result.hasError() ? std::nullopt : VD_Json::ParseObjectModel(result.text());
    if (root && root->is_object() && root->contains("user") && root->contains("player") &&
        root->contains("code") && VD_Utility::ParseInt(*root, "code") == 200)
        return true;
    // A refusal in the server's words is a box to answer; anything else, a toast in the user's
    // language with the details in the log.
    const VD_FailureText::Told told = VD_FailureText::Of(result, "Sign-in");
    if (told.kind == VD_FailureText::Kind::ServerMessage)
        Tell("ID_Warning", told.text);
    else if (Box_Toast* toast = Box_Toast::instance())
        toast->Show(told.text, told.localise);
    return false;
}

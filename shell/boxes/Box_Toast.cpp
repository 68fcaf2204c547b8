#include "shell/boxes/Box_Toast.h"

#include "shell/input/AppMessages.h"

Box_Toast::Box_Toast() {
    Handle(AppMessages::Hide, [this] { Hide(); });
}

void Box_Toast::Show(const std::string& strText, bool) {
    // Always looked up: a text that is no identifier comes back unchanged.
    if (txtToast) txtToast->SetText(strText, true, ELanguage::None, false);
    HUDBox::Show();
    CancelInvoke();
    Invoke(AppMessages::Hide, 4);
}

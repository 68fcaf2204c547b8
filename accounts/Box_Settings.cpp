/*
 * Turns each tap or slide in the settings box into a change of stored state. The widgets post
 * messages to this object, the handlers bound in the constructor write to PlayerProfile,
 * Localisation or the parental gate, and ShowChoices then reads the language and the gate back
 * into the toggles, so the toggles hold no state of their own. Opening the store page, clearing
 * the caches and turning the gate off first pass through Box_ParentalGate. Clearing also asks a
 * second question, whose answer returns as a message with ClearCachesCode.
 */
#include "accounts/Box_Settings.h"

#include "accounts/AccountsMessages.h"
#include "catalog/Config_Links.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/ClientMessages.h"
#include "client/VD_CacheManager.h"
#include "client/VD_ClientUi.h"
#include "engine/core/Application.h"
#include "engine/core/Messenger.h"
#include "profile/PlayerProfile.h"
#include "shell/boxes/BoxCovers.h"
#include "shell/boxes/Box_ParentalGate.h"
#include "shell/input/AppEvents.h"
#include "shell/input/AppMessages.h"
#include "text/Localisation.h"

Box_Settings::Box_Settings() {
    Handle(AccountsMessages::onMyanmar, [this] { onMyanmar(); });
    Handle(AccountsMessages::onEnglish, [this] { onEnglish(); });
    Handle<float>(AccountsMessages::onSliderSFX, [this](float v) { onSliderSFX(v); });
    Handle<float>(AccountsMessages::onSliderMusic, [this](float v) { onSliderMusic(v); });
    Handle(AccountsMessages::onRate, [this] { onRate(); });
    Handle(AccountsMessages::onUpdateConfig, [this] { onUpdateConfig(); });
    Handle(AccountsMessages::onClearCaches, [this] { onClearCaches(); });
    Handle(AccountsMessages::onParentalGateOn, [this] { onParentalGate(true); });
    Handle(AccountsMessages::onParentalGateOff, [this] { onParentalGate(false); });
    Handle<int32_t>(ClientMessages::onMessageBoxOKClicked,
                    [this](int32_t c) { onMessageBoxOKClicked(c); });
    // Cancelling the cache question changes nothing, so the answer is taken and dropped.
    Handle<int32_t>(ClientMessages::onMessageBoxCancelledClicked, [](int32_t) {});
}

void Box_Settings::Started() {
    if (btnMyanmar) btnMyanmar->AddEventListener(gameObject(), AccountsMessages::onMyanmar, {});
    if (btnRate)
        btnRate->AddEventListener(gameObject(), AccountsMessages::onRate,
                                  AppMessages::onSelectionChanged);
    if (btnUpdateConfig)
        btnUpdateConfig->AddEventListener(gameObject(), AccountsMessages::onUpdateConfig,
                                          AppMessages::onSelectionChanged);
    // The stored volume goes in before the listener is added, so this first value does not come
    // back through onSliderSFX as if the user had moved the slider. The music slider below keeps
    // the same order.
    if (sliderSFX) {
        sliderSFX->Value(PlayerProfile::VolumeSFX());
        sliderSFX->AddEventListener(gameObject(), AccountsMessages::onSliderSFX);
    }
    if (sliderMusic) {
        sliderMusic->Value(PlayerProfile::VolumeMusic());
        sliderMusic->AddEventListener(gameObject(), AccountsMessages::onSliderMusic);
    }
    ShowChoices();
}

// The language or the gate may have changed since the box was last up, so the toggles are read
// again at each showing. The sliders get their values in Started.
void Box_Settings::Show() {
    HUDBox::Show();
    ShowChoices();
}

namespace {
// Shows a state without reporting it: a reported change would switch it again.
void ShowState(UI_ToggleButton* toggle, bool on) {
    if (!toggle) return;
    // The toggle component may not be known yet when the box first draws its state, so it is
    // looked up here and kept for later calls.
    if (!toggle->btnMain)
        toggle->btnMain = toggle->gameObject()->GetComponent<engine::ui::Toggle>();
    if (toggle->btnMain) toggle->btnMain->SetIsOnWithoutNotify(on);
}
} // namespace

void Box_Settings::ShowChoices() {
    // The chosen language's toggle takes no taps (it is chosen); the other one switches. Zawgyi
    // readers see the Myanmar side as chosen.
    Localisation* loc = Localisation::instance();
    // Without a Localisation object this is false, and English shows as chosen. With Zawgyi it is
    // true: btnMyanmar is on and locked, btnEnglish is off and can be tapped.
    const bool myanmar = loc && loc->Language() != ELanguage::English;
    if (btnMyanmar) {
        ShowState(btnMyanmar.get(), myanmar);
        btnMyanmar->SetInteractable(!myanmar);
    }
    if (btnEnglish) {
        ShowState(btnEnglish.get(), !myanmar);
        btnEnglish->SetInteractable(myanmar);
    }
    ShowState(btnParentalGate.get(), Box_ParentalGate::Enabled());
}

// The change comes before ShowChoices, which reads the language back from Localisation; the other
// way round, the toggles would show the old choice.
void Box_Settings::SwitchLanguage(ELanguage language) {
    if (Localisation* loc = Localisation::instance()) loc->ChangeLanguage(language);
    ShowChoices();
}

void Box_Settings::onBack() {
    if (BoxCovers::CoverUp(this)) return;
    HUDBox::onBack();
}

void Box_Settings::onMyanmar() {
    SwitchLanguage(ELanguage::Myanmar);
}

void Box_Settings::onEnglish() {
    SwitchLanguage(ELanguage::English);
}

void Box_Settings::onSliderSFX(float value) {
    PlayerProfile::VolumeSFX(value);
}

void Box_Settings::onSliderMusic(float value) {
    PlayerProfile::VolumeMusic(value);
    // The profile already holds the new volume when this is announced, so a listener may use
    // either the argument or the stored value.
    engine::Messenger::Invoke<float>(AppEvents::OnMusicVolumeChanged, value);
}

void Box_Settings::onRate() {
    Box_ParentalGate::Ask([] { engine::Application::OpenURL(Config_Links::GetStoreLink()); });
}

void Box_Settings::onUpdateConfig() {
    // Both marks are cleared before the download is requested, and they stay cleared if there is
    // no manager to start it.
    PlayerProfile::AudioGroupsSynced(false);
    PlayerProfile::AudioContentsSynced(false);
    if (MyConfigurationsManager* manager = MyConfigurationsManager::instance())
        manager->DownloadLatestConfigurations(true);
}

void Box_Settings::onClearCaches() {
    // The gate's answer may come after this box is gone, so the callback holds a Ref and tests it
    // before naming the box as receiver of the next answer.
    engine::Ref<Box_Settings> self(this);
    Box_ParentalGate::Ask([self] {
        if (!self) return;
        VD_ClientUi::Current().ShowMessage("ID_Warning", "ID_ClearCachesConfirm",
                                           VD_ClientUi::OK_CANCEL, ClearCachesCode, self.get(),
                                           true);
    });
}

void Box_Settings::onMessageBoxOKClicked(int32_t code) {
    // Answers to other questions can arrive through the same message: 4 goes on to clear the
    // caches, any other code stops here.
    if (code != ClearCachesCode) return;
    // The profile store lives outside the data folder: the user stays signed in.
    VD_CacheManager::ClearAllCaches();
    VD_ClientUi::Current().ShowToast("ID_CachesCleared", true);
}

void Box_Settings::onParentalGate(bool on) {
    // A report that matches the gate's present state ends here, without a question.
    if (on == Box_ParentalGate::Enabled()) return;
    if (on) {
        Box_ParentalGate::SetEnabled(true);
        return;
    }
    // Only a grown-up turns the gate off; a cancelled question leaves it on.
    engine::Ref<Box_Settings> self(this);
    // The tap has already moved the toggle to off. If the question is passed, that is now true and
    // nothing needs redrawing; if it is cancelled, the gate is still on and ShowChoices puts the
    // toggle back.
    Box_ParentalGate::Ask([] { Box_ParentalGate::SetEnabled(false); },
                          [self] {
                              if (self) self->ShowChoices();
                          });
}

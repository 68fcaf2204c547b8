/*
 * Puts a question with a random answer in front of an action and reports the outcome through one
 * of two callbacks. The static Ask finds the scene's box and passes both callbacks to Show, which
 * stores them and deals the keys; a tap comes back as a key position, is turned into a digit and
 * is judged by OnDigit. A non-empty passed_ is what marks a question as open. The count of wrong
 * answers and the lock time outlive a single showing.
 */
#include "shell/boxes/Box_ParentalGate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "profile/PlayerProfile.h"
#include "shell/input/AppMessages.h"
#include "shell/state/MyUtility.h"

#include <algorithm>
#include <numeric>

namespace {
// Each number's word and digit in the language tables, 1 to 9.
constexpr const char* kWords[] = {"ID_GateNumber1", "ID_GateNumber2", "ID_GateNumber3",
                                  "ID_GateNumber4", "ID_GateNumber5", "ID_GateNumber6",
                                  "ID_GateNumber7", "ID_GateNumber8", "ID_GateNumber9"};
constexpr const char* kDigits[] = {"ID_GateDigit1", "ID_GateDigit2", "ID_GateDigit3",
                                   "ID_GateDigit4", "ID_GateDigit5", "ID_GateDigit6",
                                   "ID_GateDigit7", "ID_GateDigit8", "ID_GateDigit9"};
} // namespace

Box_ParentalGate::Box_ParentalGate() {
    // The message carries the key's position, not its digit, so dealt_ translates it: with dealt_
    // starting 4, 9, 1, position 1 answers 9. Positions outside the dealt keys are ignored.
    Handle<int32_t>(AppMessages::onDigit, [this](int32_t position) {
        if (position >= 0 && static_cast<size_t>(position) < dealt_.size())
            OnDigit(dealt_[static_cast<size_t>(position)]);
    });
}

void Box_ParentalGate::Ask(std::function<void()> passed, std::function<void()> cancelled) {
    if (!Enabled()) {
        if (passed) passed();
        return;
    }
    Box_ParentalGate* gate = instance();
    if (!gate) {
        // Nothing that needs a grown-up may go through unasked.
        engine::Log::Warning("No grown-ups' gate in the scene: the action is not done");
        if (cancelled) cancelled();
        return;
    }
    gate->Show(std::move(passed), std::move(cancelled));
}

bool Box_ParentalGate::Enabled() {
    return !PlayerProfile::ParentalGateOff();
}

void Box_ParentalGate::SetEnabled(bool on) {
    PlayerProfile::ParentalGateOff(!on);
}

bool Box_ParentalGate::IsLocked() const {
    // A negative time stands for no lock. Unscaled time keeps the wait the same when the time
    // scale is changed.
    return lockedUntil_ >= 0 && engine::Time::unscaledTime() < lockedUntil_;
}

void Box_ParentalGate::Show(std::function<void()> passed, std::function<void()> cancelled) {
    // One question at a time: a second ask while one is open is dropped as cancelled.
    if (IsAsking()) {
        if (cancelled) cancelled();
        return;
    }
    HUDBox::Show();
    if (IsLocked()) {
        // Still closed: the box says so, and the action is not done.
        ShowLocked();
        engine::Log::Info("The grown-ups' gate is closed for a while: nothing is done");
        if (cancelled) cancelled();
        return;
    }
    // A lock time still set here has run out, so the count starts afresh; left at 3, it would make
    // the next single mistake lock the gate again.
    if (lockedUntil_ >= 0) {
        lockedUntil_ = -1;
        wrong_ = 0;
    }
    // IsAsking() looks at passed_ alone, so `passed` must hold a callable for the question to
    // count as open and for taps to be judged.
    passed_ = std::move(passed);
    cancelled_ = std::move(cancelled);
    Ask();
}

void Box_ParentalGate::Ask() {
    // Another number than the last, and another order of the digits, every time.
    const int keys = static_cast<int>(std::min<size_t>(btnDigits.size(), 9));
    const int last = answer_;
    // The answer is drawn only from the digits that have a button; the max keeps the range valid
    // when there are no buttons.
    std::uniform_int_distribution<int> pick(1, std::max(keys, 1));
    // With a single key no other number can be drawn, so the test on keys is what ends the loop.
    do answer_ = pick(random_);
    while (answer_ == last && keys > 1);
    std::vector<int> order(static_cast<size_t>(keys));
    std::iota(order.begin(), order.end(), 1);
    const std::vector<int> before = dealt_;
    do std::shuffle(order.begin(), order.end(), random_);
    while (order == before && keys > 1);
    dealt_ = order;
    for (size_t i = 0; i < dealt_.size(); ++i) {
        if (!btnDigits[i]) continue;
        // This index comes back as the position in onDigit, so it must be the button's slot in
        // dealt_.
        btnDigits[i]->btnIndex = static_cast<int32_t>(i);
        btnDigits[i]->SetText(kDigits[dealt_[i] - 1], true, false);
    }
    if (objDigits) objDigits->SetActive(true);
    if (txtQuestion)
        txtQuestion->SetText(
            MyUtility::TextWith("ID_GateTapNumber", MyUtility::TextWith(kWords[answer_ - 1], "")),
            false, false);
}

UI_Button* Box_ParentalGate::AnswerButton() const {
    if (!IsAsking()) return nullptr;
    for (size_t i = 0; i < dealt_.size() && i < btnDigits.size(); ++i)
        if (dealt_[i] == answer_) return btnDigits[i].get();
    return nullptr;
}

void Box_ParentalGate::OnDigit(int digit) {
    if (!IsAsking()) return;
    if (digit == answer_) {
        wrong_ = 0;
        Finish(true);
        return;
    }
    // The first two mistakes bring a new question, and the third makes the count 3 and goes on to
    // the lock. Leaving with back does not reset the count: two mistakes, back, then one more
    // mistake also lock.
    if (++wrong_ < MaxWrongAnswers) {
        engine::Log::Info("The grown-ups' gate: a wrong answer, another question");
        Ask();
        return;
    }
    lockedUntil_ = engine::Time::unscaledTime() + LockSeconds;
    engine::Log::Info("The grown-ups' gate: three wrong answers, closed for a minute");
    // Both members are emptied before the callback runs, so IsAsking() is already false: further
    // taps do nothing and back only hides the box, without a second cancel.
    auto cancelled = std::move(cancelled_);
    passed_ = nullptr;
    cancelled_ = nullptr;
    // The box stays to say why; back or its button closes it.
    ShowLocked();
    if (cancelled) cancelled();
}

void Box_ParentalGate::ShowLocked() {
    if (objDigits) objDigits->SetActive(false);
    if (txtQuestion) txtQuestion->SetText("ID_GateLocked", true, false);
}

void Box_ParentalGate::onBack() {
    if (IsAsking())
        Finish(false);
    else
        Hide();
}

void Box_ParentalGate::Finish(bool answered) {
    // The callbacks leave the members and the hide begins before either one runs. A callback may
    // therefore ask again: Show finds no open question and stops the hide just started.
    auto passed = std::move(passed_);
    auto cancelled = std::move(cancelled_);
    passed_ = nullptr;
    cancelled_ = nullptr;
    Hide();
    engine::Log::Info(answered ? "The grown-ups' gate was answered"
                               : "The grown-ups' gate was not answered: nothing is done");
    if (answered) {
        if (passed) passed();
    } else if (cancelled) {
        cancelled();
    }
}

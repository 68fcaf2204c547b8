/*
 * Plays a text script against the running UI by feeding pointer, key and text input, waiting on
 * objects or conditions, and taking dumps and screenshots. Parse turns lines into checked steps,
 * so the run functions can read their words without testing them again. Attach then rewinds to the
 * first step, and Tick calls RunStep, which finds the verb's run function or a step the program
 * registered. index_ names the current step, phase_ how far it has got and startTime_ when it
 * began; Next moves on and resets the phase. Failure or quit ends the script.
 */
#include "engine/ui/Automation.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace engine::ui {
namespace {

// The whole string must be a number: "1.5" gives 1.5, while "1.5s", "+1" and an empty string give
// none.
std::optional<double> Number(const std::string& s) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<KeyCode> KeyByName(const std::string& n) {
    static const std::pair<const char*, KeyCode> keys[] = {
        {"Return", KeyCode::Return}, {"Backspace", KeyCode::Backspace},
        {"Delete", KeyCode::Delete}, {"Left", KeyCode::Left},
        {"Right", KeyCode::Right},   {"Up", KeyCode::Up},
        {"Down", KeyCode::Down},     {"Home", KeyCode::Home},
        {"End", KeyCode::End},       {"Tab", KeyCode::Tab},
        {"Space", KeyCode::Space},   {"Escape", KeyCode::Escape}};
    for (auto& [name, key] : keys)
        if (n == name) return key;
    return std::nullopt;
}

// A function-local static is built on first use, so steps can be registered from another file's
// static initialisers. The table is shared by all Automation objects; Conditions and ProgramPaths
// work the same way.
std::map<std::string, Automation::ProgramStep>& ProgramSteps() {
    static std::map<std::string, Automation::ProgramStep> steps;
    return steps;
}

std::map<std::string, std::function<bool()>>& Conditions() {
    static std::map<std::string, std::function<bool()>> conditions;
    return conditions;
}

std::map<std::string, Automation::PathSource>& ProgramPaths() {
    static std::map<std::string, Automation::PathSource> paths;
    return paths;
}

// One line per active object, parents before children. An inactive object is left out together
// with everything below it.
void DumpNode(const GameObject* o, std::vector<std::string>& out) {
    if (!o->activeInHierarchy()) return;
    std::ostringstream line;
    line << o->Path();
    if (auto* rt = o->GetComponent<RectTransform>())
        if (auto* canvas = o->GetComponentInParent<Canvas>()) {
            const Rect r = canvas->ToScreen(rt->worldRect());
            line << " [" << std::lround(r.x) << " " << std::lround(r.y) << " "
                 << std::lround(r.width) << " " << std::lround(r.height) << "]";
        }
    if (auto* t = o->GetComponent<Text>()) line << " \"" << t->text() << "\"";
    out.push_back(line.str());
    for (const auto& c : o->children()) DumpNode(c.get(), out);
}

} // namespace

// Stops at the first bad line with `error` set; the steps before that line stay in steps_. Program
// steps and conditions must be registered before this call, because the checks look them up here.
bool Automation::Parse(const std::string& script, const std::string& name, std::string& error) {
    name_ = name;
    steps_.clear();
    std::istringstream in(script);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // getline strips only the \n, so a script with Windows line ends would otherwise carry \r
        // into its last word.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#') continue;
        Step s;
        s.line = lineNo;
        s.source = raw.substr(first);
        std::istringstream words(s.source);
        words >> s.verb;
        // The rest of the line keeps its inner spaces, which args loses: "type  a  b" gives rest
        // "a  b" and args "a", "b". Verbs that take free text or a file name read rest.
        const size_t restAt = s.source.find_first_not_of(" \t", s.verb.size());
        s.rest = restAt == std::string::npos ? "" : s.source.substr(restAt);
        for (std::string w; words >> w;) s.args.push_back(w);
        auto bad = [&](const std::string& why) {
            error = name + ":" + std::to_string(lineNo) + ": " + s.source + ": " + why;
            return false;
        };
        // Built-in verbs are looked up first, here and in RunStep, so a program step registered
        // under a built-in name is not reached.
        if (const Verb* verb = FindVerb(s.verb)) {
            if (const std::string why = verb->check(s); !why.empty()) return bad(why);
        } else if (!ProgramSteps().contains(s.verb)) {
            return bad("unknown step");
        }
        steps_.push_back(std::move(s));
    }
    return true;
}

void Automation::AddStep(std::string verb, ProgramStep run) {
    ProgramSteps()[std::move(verb)] = std::move(run);
}

void Automation::AddCondition(std::string name, std::function<bool()> holds) {
    Conditions()[std::move(name)] = std::move(holds);
}

void Automation::AddPath(std::string name, PathSource find) {
    ProgramPaths()[std::move(name)] = std::move(find);
}

// A path starting with '@' names a registered source, asked again at every call, so the same step
// can follow an object whose path changes. An unknown name or an empty answer gives null, just
// like a missing object. Attach must have set ui_ first.
GameObject* Automation::FindAt(const std::string& path) const {
    World& world = ui_->loop().world();
    if (path.empty() || path[0] != '@') return world.Find(path);
    auto it = ProgramPaths().find(path.substr(1));
    if (it == ProgramPaths().end() || !it->second) return nullptr;
    const std::string now = it->second();
    return now.empty() ? nullptr : world.Find(now);
}

bool Automation::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

// Keeps a pointer to `ui`, which must therefore stay alive while the script runs. An empty script
// is finished at once, so Tick does not index into an empty steps_.
void Automation::Attach(UiSystem& ui) {
    ui_ = &ui;
    ui.SetAutomation(this);
    index_ = 0;
    phase_ = 0;
    finished_ = steps_.empty();
}

// For a screen rectangle at 100, 20 of size 50 by 10 the centre is 125, 25.
std::optional<Vector2> Automation::ScreenCentre(const GameObject* o) {
    if (!o) return std::nullopt;
    auto* rt = o->GetComponent<RectTransform>();
    auto* canvas = o->GetComponentInParent<Canvas>();
    if (!rt || !canvas) return std::nullopt;
    const Rect r = canvas->ToScreen(rt->worldRect());
    return Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

std::vector<std::string> Automation::Dump(const World& world) {
    std::vector<std::string> out;
    for (const auto& r : world.roots()) DumpNode(r.get(), out);
    return out;
}

// Reads the current step for its message, so it must be called before Next moves index_ on.
void Automation::Fail(const std::string& reason) {
    const Step& s = steps_[index_];
    failure_ = name_ + ":" + std::to_string(s.line) + ": " + s.source + ": " + reason;
    if (errorOutput)
        errorOutput(failure_);
    else
        std::cerr << "script failed: " << failure_ << std::endl;
    failed_ = finished_ = true;
    // Leave no button held.
    Input::SetMouseButton(0, false);
    Application::Quit();
}

// Phase 0 is what makes RunStep take a new start time for the following step.
void Automation::Next() {
    ++index_;
    phase_ = 0;
    if (index_ >= steps_.size()) finished_ = true;
}

// Seconds until the current step is due, or none when the script is over. A step not yet begun, or
// one without a known length, gives 0. For "wait 2" begun at 10.0 and asked at 10.5 the answer is
// 1.5. For a wait-for it is the time left to its time-out, though the object may show sooner.
std::optional<double> Automation::NextStepIn() const {
    if (finished_ || index_ >= steps_.size()) return std::nullopt;
    const Step& s = steps_[index_];
    if (phase_ == 0) return 0;
    const Verb* verb = FindVerb(s.verb);
    if (!verb || !verb->lasts) return 0;
    return std::max(0.0, verb->lasts(s) - (Time::unscaledTime() - startTime_));
}

// The bound of 64 keeps a long run of instant steps from holding up one frame; the remaining steps
// continue at the next Tick.
void Automation::Tick() {
    // Several instant steps may run in one frame; a step that waits ends the frame.
    for (int guard = 0; guard < 64 && !finished_; ++guard)
        if (!RunStep()) break;
}

bool Automation::RunStep() {
    const Step& s = steps_[index_];
    const double now = Time::unscaledTime();
    // The clock restarts for as long as phase_ is 0, so a verb that measures time must leave phase
    // 0 in its first frame.
    if (phase_ == 0) startTime_ = now;
    if (const Verb* verb = FindVerb(s.verb)) return verb->run(*this, s, now);
    if (auto it = ProgramSteps().find(s.verb); it != ProgramSteps().end()) {
        // A program step reports failure by returning a reason; an empty string means success.
        if (const std::string why = it->second(s.rest); !why.empty()) return Fail(why), false;
        Next();
        return false; // what the step started shows from the next frame
    }
    Next();
    return true;
}

// Each verb's step, a frame at a time. A run gives true when the next step may run in the same
// frame; a press or a key waits for the next frame to let go, so that the frame sees it down.
struct Automation::Verbs {
    // Dereferences without a test: the verb's check has already made sure that this word exists
    // and is a number.
    static float At(const Step& s, size_t i) { return static_cast<float>(*Number(s.args[i])); }

    // The screen centre of the object at `path`, or none when the step has failed.
    static std::optional<Vector2> CentreAt(Automation& a, const std::string& path) {
        GameObject* o = a.FindAt(path);
        if (!o) return a.Fail("no object at " + path), std::nullopt;
        if (!o->activeInHierarchy()) return a.Fail(path + " is not active"), std::nullopt;
        auto c = ScreenCentre(o);
        if (!c) return a.Fail(path + " has no rectangle on a canvas"), std::nullopt;
        return c;
    }
    // Pointer verbs share their phases: 0 presses, 1 moves or holds, 2 releases. Tap goes straight
    // from 1 to the release.
    static bool Press(Automation& a, Vector2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, true);
        a.phase_ = 1;
        return false;
    }
    static bool Release(Automation& a) {
        Input::SetMouseButton(0, false);
        a.Next();
        return false; // the release needs its own frame
    }
    static bool Done(Automation& a) {
        a.Next();
        return true;
    }

    static bool Tap(Automation& a, const Step& s, double) {
        if (a.phase_ != 0) return Release(a);
        // Two words are screen coordinates and one word is a path, so an object path containing a
        // space cannot be tapped.
        if (s.args.size() == 2) return Press(a, {At(s, 0), At(s, 1)});
        auto c = CentreAt(a, s.args[0]);
        return c ? Press(a, *c) : false;
    }
    static bool Drag(Automation& a, const Step& s, double now) {
        const float seconds = At(s, 4);
        if (a.phase_ == 0) {
            a.from_ = {At(s, 0), At(s, 1)};
            a.to_ = {At(s, 2), At(s, 3)};
            return Press(a, a.from_);
        }
        if (a.phase_ == 2) return Release(a);
        // With 0.5 seconds and 0.2 elapsed, t is 0.4 and the pointer is 40% of the way. A duration
        // of zero avoids the division and jumps to the end in the frame after the press.
        const float t = seconds > 0 ? static_cast<float>((now - a.startTime_) / seconds) : 1.0f;
        const float k = t > 1 ? 1 : t;
        Input::SetMousePosition(a.from_ + (a.to_ - a.from_) * k);
        // The release waits one more frame, so the pointer is seen at its end point while still
        // down.
        if (t >= 1) a.phase_ = 2;
        return false;
    }
    static bool Path(Automation& a, const Step& s, double now) {
        const float seconds = At(s, 0);
        std::vector<Vector2> points;
        // Word 0 is the duration, so the coordinate pairs start at 1. PathTakes guarantees at
        // least two points, which front() and back() rely on.
        for (size_t i = 1; i + 1 < s.args.size(); i += 2)
            points.push_back({At(s, i), At(s, i + 1)});
        if (a.phase_ == 0) return Press(a, points.front());
        if (a.phase_ == 2) return Release(a);
        // Along the points at an even speed: the same share of the length each second.
        float total = 0;
        for (size_t i = 1; i < points.size(); ++i) {
            const Vector2 d = points[i] - points[i - 1];
            total += std::hypot(d.x, d.y);
        }
        const float t = seconds > 0 ? static_cast<float>((now - a.startTime_) / seconds) : 1.0f;
        // `want` is the distance still to cover. For points 0,0 then 30,0 then 30,10 the total is
        // 40; at t 0.875 it is 35, the first stretch takes 30, and 5 of the last 10 remain, giving
        // 30,5.
        float want = std::min(t, 1.0f) * total;
        // The last point stands when no stretch matches, as when all points coincide or rounding
        // leaves `want` slightly too long.
        Vector2 at = points.back();
        for (size_t i = 1; i < points.size(); ++i) {
            const Vector2 d = points[i] - points[i - 1];
            const float len = std::hypot(d.x, d.y);
            // Testing len keeps a repeated point from causing a division by zero.
            if (want <= len && len > 0) {
                at = points[i - 1] + d * (want / len);
                break;
            }
            want -= len;
        }
        Input::SetMousePosition(at);
        if (t >= 1) a.phase_ = 2;
        return false;
    }
    static bool Hold(Automation& a, const Step& s, double now) {
        if (a.phase_ == 0) {
            auto c = CentreAt(a, s.args[0]);
            return c ? Press(a, *c) : false;
        }
        if (a.phase_ == 2) return Release(a);
        // The tiny margin lets a frame that lands on the end time count despite rounding in the
        // subtraction.
        if (now - a.startTime_ + 1e-9 >= *Number(s.args[1])) a.phase_ = 2;
        return false;
    }
    static bool Key(Automation& a, const Step& s, double) {
        // "back" has no words, so the verb is tested before args[0] is read.
        const KeyCode key = s.verb == "back" ? KeyCode::Escape : *KeyByName(s.args[0]);
        if (a.phase_ == 0) {
            Input::SetKey(key, true);
            a.phase_ = 1;
            return false;
        }
        Input::SetKey(key, false);
        // Unlike a pointer release, letting a key go does not end the frame: the next step may run
        // at once.
        return Done(a);
    }
    static bool Wait(Automation& a, const Step& s, double now) {
        // Leaving phase 0 keeps RunStep from restarting the clock. The test below still runs in
        // this first frame, so "wait 0" ends immediately.
        if (a.phase_ == 0) a.phase_ = 1;
        if (now - a.startTime_ + 1e-9 >= *Number(s.args[0])) return Done(a);
        return false;
    }
    static bool WaitFor(Automation& a, const Step& s, double now) {
        if (a.phase_ == 0) a.phase_ = 1;
        GameObject* o = a.FindAt(s.args[0]);
        // wait-for is content with an active object; wait-for-shown also needs it fully opaque,
        // interactable and blocking raycasts, so a panel still fading in does not count. The null
        // test must come first, since the object may not exist yet.
        const bool shown = o && o->activeInHierarchy() &&
                           (s.verb == "wait-for" ||
                            (CanvasGroup::AlphaFor(o) >= 1 && CanvasGroup::InteractableFor(o) &&
                             CanvasGroup::BlocksRaycastsFor(o)));
        if (shown) return Done(a);
        // Tested after `shown`, so an object that appears in the very frame of the time-out still
        // passes.
        if (now - a.startTime_ >= Timeout(s))
            return a.Fail("timed out waiting for " + s.args[0]), false;
        return false;
    }
    static bool WaitUntil(Automation& a, const Step& s, double now) {
        if (a.phase_ == 0) a.phase_ = 1;
        // WaitUntilTakes has refused unregistered names. For such a name, operator[] would add an
        // empty function, and calling that throws.
        if (Conditions()[s.args[0]]()) return Done(a);
        if (now - a.startTime_ >= Timeout(s))
            return a.Fail("timed out waiting until " + s.args[0]), false;
        return false;
    }
    static bool Type(Automation& a, const Step& s, double) {
        Input::AddInputString(s.rest);
        a.Next();
        return false; // the text is read during this frame
    }
    static bool Screenshot(Automation& a, const Step& s, double now) {
        if (a.phase_ == 0) {
            // Cleared before the request, so a result delivered during the call is not
            // overwritten. The callback holds a reference to this Automation, which must outlive
            // the request.
            a.shotDone_ = false;
            a.ui_->RequestScreenshot(s.rest, [&a](bool ok) {
                a.shotDone_ = true;
                a.shotOk_ = ok;
            });
            a.phase_ = 1;
            return false;
        }
        if (!a.shotDone_) {
            // Gives up when the callback has not reported within five seconds of the request; a
            // write that failed is reported separately below.
            if (now - a.startTime_ > 5) return a.Fail("no frame was drawn"), false;
            return false;
        }
        if (!a.shotOk_) return a.Fail("could not write " + s.rest), false;
        return Done(a);
    }
    static bool DumpTree(Automation& a, const Step&, double) {
        for (const std::string& line : Dump(a.ui_->loop().world())) {
            if (a.output)
                a.output(line);
            else
                std::cout << line << '\n';
        }
        std::cout.flush();
        return Done(a);
    }
    static bool Quit(Automation& a, const Step&, double) {
        Application::Quit();
        // Next is not called: finished_ alone stops Tick and makes NextStepIn give none.
        a.finished_ = true;
        return false;
    }

    // A wait's end and a wait-for's time-out (10 s unless given), from the step's start.
    static double Lasts(const Step& s) { return *Number(s.args[0]); }
    static double Timeout(const Step& s) { return s.args.size() > 1 ? *Number(s.args[1]) : 10.0; }

    // What each verb's words must be: "" when they fit, else why not.
    static std::string Numbers(const Step& s) {
        for (auto& a : s.args)
            if (!Number(a)) return "not a number: " + a;
        return "";
    }
    // One word is a path or name alone, and Timeout then supplies the default; a second word must
    // be a number.
    static std::string PathAndSeconds(const Step& s, const std::string& usage) {
        const size_t n = s.args.size();
        return n < 1 || n > 2 || (n == 2 && !Number(s.args[1])) ? usage : "";
    }
    static std::string TapTakes(const Step& s) {
        const size_t n = s.args.size();
        // A single word is taken as a path even when it looks like a number, while two words must
        // both be numbers.
        if (n == 2 && Number(s.args[0]) && Number(s.args[1])) return "";
        return n != 1 ? "tap takes a path or two numbers" : "";
    }
    static std::string DragTakes(const Step& s) {
        return s.args.size() != 5 ? "drag takes X1 Y1 X2 Y2 SECONDS" : Numbers(s);
    }
    static std::string PathTakes(const Step& s) {
        const size_t n = s.args.size();
        // The count must be odd: a duration plus pairs. Five words make two points and seven make
        // three; an even count would leave an X without its Y.
        return n < 5 || n % 2 == 0 ? "path takes SECONDS and two or more points X Y" : Numbers(s);
    }
    static std::string HoldTakes(const Step& s) {
        return s.args.size() != 2 || !Number(s.args[1]) ? "hold takes a path and seconds" : "";
    }
    static std::string WaitTakes(const Step& s) {
        return s.args.size() != 1 || !Number(s.args[0]) ? "wait takes seconds" : "";
    }
    static std::string WaitForTakes(const Step& s) {
        return PathAndSeconds(s, s.verb + " takes a path and optional seconds");
    }
    static std::string WaitUntilTakes(const Step& s) {
        const std::string why =
            PathAndSeconds(s, "wait-until takes a condition and optional seconds");
        if (!why.empty()) return why;
        // Looked up while parsing, so a misspelt condition is reported at its line before any step
        // runs.
        return Conditions().contains(s.args[0]) ? "" : "unknown condition";
    }
    static std::string KeyTakes(const Step& s) {
        return s.args.size() != 1 || !KeyByName(s.args[0]) ? "unknown key" : "";
    }
    static std::string ScreenshotTakes(const Step& s) {
        return s.rest.empty() ? "screenshot takes a file" : "";
    }
    static std::string Anything(const Step&) { return ""; }
    static std::string Nothing(const Step& s) {
        return s.args.empty() ? "" : s.verb + " takes nothing";
    }
};

// The verbs a script line may start with (Automation.h lists them with their words).
const Automation::Verb* Automation::FindVerb(const std::string& name) {
    using V = Verbs;
    // Each entry holds the check, the run function and, where given, the length that NextStepIn
    // uses. wait-until has no length, so NextStepIn gives 0 while its condition is being polled.
    // The map is static, so the pointers handed out stay valid between calls.
    static const std::map<std::string, Verb, std::less<>> verbs = {
        {"tap", {V::TapTakes, V::Tap}},
        {"drag", {V::DragTakes, V::Drag}},
        {"path", {V::PathTakes, V::Path}},
        {"hold", {V::HoldTakes, V::Hold}},
        {"back", {V::Nothing, V::Key}},
        {"key", {V::KeyTakes, V::Key}},
        {"wait", {V::WaitTakes, V::Wait, V::Lasts}},
        {"wait-for", {V::WaitForTakes, V::WaitFor, V::Timeout}},
        {"wait-for-shown", {V::WaitForTakes, V::WaitFor, V::Timeout}},
        {"wait-until", {V::WaitUntilTakes, V::WaitUntil}},
        {"type", {V::Anything, V::Type}},
        {"screenshot", {V::ScreenshotTakes, V::Screenshot}},
        {"dump", {V::Nothing, V::DumpTree}},
        {"quit", {V::Nothing, V::Quit}},
    };
    auto it = verbs.find(name);
    return it == verbs.end() ? nullptr : &it->second;
}

} // namespace engine::ui

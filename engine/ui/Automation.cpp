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

bool Automation::Parse(const std::string& script, const std::string& name, std::string& error) {
    name_ = name;
    steps_.clear();
    std::istringstream in(script);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#') continue;
        Step s;
        s.line = lineNo;
        s.source = raw.substr(first);
        std::istringstream words(s.source);
        words >> s.verb;
        const size_t restAt = s.source.find_first_not_of(" \t", s.verb.size());
        s.rest = restAt == std::string::npos ? "" : s.source.substr(restAt);
        for (std::string w; words >> w;) s.args.push_back(w);
        auto bad = [&](const std::string& why) {
            error = name + ":" + std::to_string(lineNo) + ": " + s.source + ": " + why;
            return false;
        };
        const size_t n = s.args.size();
        if (s.verb == "tap") {
            if (n == 2 && Number(s.args[0]) && Number(s.args[1])) {
            } else if (n != 1) {
                return bad("tap takes a path or two numbers");
            }
        } else if (s.verb == "drag") {
            if (n != 5) return bad("drag takes X1 Y1 X2 Y2 SECONDS");
            for (auto& a : s.args)
                if (!Number(a)) return bad("not a number: " + a);
        } else if (s.verb == "path") {
            if (n < 5 || n % 2 == 0) return bad("path takes SECONDS and two or more points X Y");
            for (auto& a : s.args)
                if (!Number(a)) return bad("not a number: " + a);
        } else if (s.verb == "hold") {
            if (n != 2 || !Number(s.args[1])) return bad("hold takes a path and seconds");
        } else if (s.verb == "wait") {
            if (n != 1 || !Number(s.args[0])) return bad("wait takes seconds");
        } else if (s.verb == "wait-for" || s.verb == "wait-for-shown") {
            if (n < 1 || n > 2 || (n == 2 && !Number(s.args[1])))
                return bad(s.verb + " takes a path and optional seconds");
        } else if (s.verb == "wait-until") {
            if (n < 1 || n > 2 || (n == 2 && !Number(s.args[1])))
                return bad("wait-until takes a condition and optional seconds");
            if (!Conditions().contains(s.args[0])) return bad("unknown condition");
        } else if (s.verb == "key") {
            if (n != 1 || !KeyByName(s.args[0])) return bad("unknown key");
        } else if (s.verb == "screenshot") {
            if (s.rest.empty()) return bad("screenshot takes a file");
        } else if (s.verb == "type") {
        } else if (s.verb == "back" || s.verb == "dump" || s.verb == "quit") {
            if (n != 0) return bad(s.verb + " takes nothing");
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

void Automation::Attach(UiSystem& ui) {
    ui_ = &ui;
    ui.SetAutomation(this);
    index_ = 0;
    phase_ = 0;
    finished_ = steps_.empty();
}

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

void Automation::Next() {
    ++index_;
    phase_ = 0;
    if (index_ >= steps_.size()) finished_ = true;
}

std::optional<double> Automation::NextStepIn() const {
    if (finished_ || index_ >= steps_.size()) return std::nullopt;
    const Step& s = steps_[index_];
    if (phase_ == 0) return 0;
    const double since = Time::unscaledTime() - startTime_;
    if (s.verb == "wait") return std::max(0.0, *Number(s.args[0]) - since);
    if (s.verb == "wait-for" || s.verb == "wait-for-shown")
        return std::max(0.0, (s.args.size() > 1 ? *Number(s.args[1]) : 10.0) - since);
    return 0;
}

void Automation::Tick() {
    // Several instant steps may run in one frame; a step that waits ends the frame.
    for (int guard = 0; guard < 64 && !finished_; ++guard)
        if (!RunStep()) break;
}

bool Automation::RunStep() {
    const Step& s = steps_[index_];
    const double now = Time::unscaledTime();
    World& world = ui_->loop().world();
    if (phase_ == 0) startTime_ = now;
    auto done = [&] {
        Next();
        return true;
    };
    if (s.verb == "tap") {
        if (phase_ == 0) {
            Vector2 p;
            if (s.args.size() == 2) {
                p = {static_cast<float>(*Number(s.args[0])),
                     static_cast<float>(*Number(s.args[1]))};
            } else {
                GameObject* o = FindAt(s.args[0]);
                if (!o) return Fail("no object at " + s.args[0]), false;
                if (!o->activeInHierarchy()) return Fail(s.args[0] + " is not active"), false;
                auto c = ScreenCentre(o);
                if (!c) return Fail(s.args[0] + " has no rectangle on a canvas"), false;
                p = *c;
            }
            Input::SetMousePosition(p);
            Input::SetMouseButton(0, true);
            phase_ = 1;
            return false;
        }
        Input::SetMouseButton(0, false);
        Next();
        return false; // the release needs its own frame
    }
    if (s.verb == "drag") {
        const float seconds = static_cast<float>(*Number(s.args[4]));
        if (phase_ == 0) {
            from_ = {static_cast<float>(*Number(s.args[0])),
                     static_cast<float>(*Number(s.args[1]))};
            to_ = {static_cast<float>(*Number(s.args[2])), static_cast<float>(*Number(s.args[3]))};
            Input::SetMousePosition(from_);
            Input::SetMouseButton(0, true);
            phase_ = 1;
            return false;
        }
        if (phase_ == 1) {
            const float t = seconds > 0 ? static_cast<float>((now - startTime_) / seconds) : 1.0f;
            const float k = t > 1 ? 1 : t;
            Input::SetMousePosition(from_ + (to_ - from_) * k);
            if (t >= 1) phase_ = 2;
            return false;
        }
        Input::SetMouseButton(0, false);
        Next();
        return false;
    }
    if (s.verb == "path") {
        const float seconds = static_cast<float>(*Number(s.args[0]));
        std::vector<Vector2> points;
        for (size_t i = 1; i + 1 < s.args.size(); i += 2)
            points.push_back({static_cast<float>(*Number(s.args[i])),
                              static_cast<float>(*Number(s.args[i + 1]))});
        if (phase_ == 0) {
            Input::SetMousePosition(points.front());
            Input::SetMouseButton(0, true);
            phase_ = 1;
            return false;
        }
        if (phase_ == 1) {
            // Along the points at an even speed: the same share of the length each second.
            float total = 0;
            for (size_t i = 1; i < points.size(); ++i) {
                const Vector2 d = points[i] - points[i - 1];
                total += std::hypot(d.x, d.y);
            }
            const float t = seconds > 0 ? static_cast<float>((now - startTime_) / seconds) : 1.0f;
            float want = std::min(t, 1.0f) * total;
            Vector2 at = points.back();
            for (size_t i = 1; i < points.size(); ++i) {
                const Vector2 d = points[i] - points[i - 1];
                const float len = std::hypot(d.x, d.y);
                if (want <= len && len > 0) {
                    at = points[i - 1] + d * (want / len);
                    break;
                }
                want -= len;
            }
            Input::SetMousePosition(at);
            if (t >= 1) phase_ = 2;
            return false;
        }
        Input::SetMouseButton(0, false);
        Next();
        return false;
    }
    if (s.verb == "hold") {
        if (phase_ == 0) {
            GameObject* o = FindAt(s.args[0]);
            if (!o) return Fail("no object at " + s.args[0]), false;
            if (!o->activeInHierarchy()) return Fail(s.args[0] + " is not active"), false;
            auto c = ScreenCentre(o);
            if (!c) return Fail(s.args[0] + " has no rectangle on a canvas"), false;
            Input::SetMousePosition(*c);
            Input::SetMouseButton(0, true);
            phase_ = 1;
            return false;
        }
        if (phase_ == 1) {
            if (now - startTime_ + 1e-9 >= *Number(s.args[1])) phase_ = 2;
            return false;
        }
        Input::SetMouseButton(0, false);
        Next();
        return false;
    }
    if (s.verb == "back" || s.verb == "key") {
        const KeyCode key = s.verb == "back" ? KeyCode::Escape : *KeyByName(s.args[0]);
        if (phase_ == 0) {
            Input::SetKey(key, true);
            phase_ = 1;
            return false;
        }
        Input::SetKey(key, false);
        return done();
    }
    if (s.verb == "wait") {
        if (phase_ == 0) phase_ = 1;
        if (now - startTime_ + 1e-9 >= *Number(s.args[0])) return done();
        return false;
    }
    if (s.verb == "wait-for" || s.verb == "wait-for-shown") {
        const double timeout = s.args.size() > 1 ? *Number(s.args[1]) : 10.0;
        if (phase_ == 0) phase_ = 1;
        GameObject* o = FindAt(s.args[0]);
        const bool shown = o && o->activeInHierarchy() &&
                           (s.verb == "wait-for" ||
                            (CanvasGroup::AlphaFor(o) >= 1 && CanvasGroup::InteractableFor(o) &&
                             CanvasGroup::BlocksRaycastsFor(o)));
        if (shown) return done();
        if (now - startTime_ >= timeout) return Fail("timed out waiting for " + s.args[0]), false;
        return false;
    }
    if (s.verb == "wait-until") {
        const double timeout = s.args.size() > 1 ? *Number(s.args[1]) : 10.0;
        if (phase_ == 0) phase_ = 1;
        if (Conditions()[s.args[0]]()) return done();
        if (now - startTime_ >= timeout) return Fail("timed out waiting until " + s.args[0]), false;
        return false;
    }
    if (s.verb == "type") {
        Input::AddInputString(s.rest);
        Next();
        return false; // the text is read during this frame
    }
    if (s.verb == "screenshot") {
        if (phase_ == 0) {
            shotDone_ = false;
            ui_->RequestScreenshot(s.rest, [this](bool ok) {
                shotDone_ = true;
                shotOk_ = ok;
            });
            phase_ = 1;
            return false;
        }
        if (!shotDone_) {
            if (now - startTime_ > 5) return Fail("no frame was drawn"), false;
            return false;
        }
        if (!shotOk_) return Fail("could not write " + s.rest), false;
        return done();
    }
    if (s.verb == "dump") {
        for (const std::string& line : Dump(world)) {
            if (output)
                output(line);
            else
                std::cout << line << '\n';
        }
        std::cout.flush();
        return done();
    }
    if (s.verb == "quit") {
        Application::Quit();
        finished_ = true;
        return false;
    }
    if (auto it = ProgramSteps().find(s.verb); it != ProgramSteps().end()) {
        if (const std::string why = it->second(s.rest); !why.empty()) return Fail(why), false;
        Next();
        return false; // what the step started shows from the next frame
    }
    return done();
}

} // namespace engine::ui

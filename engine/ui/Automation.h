#pragma once
// A script of steps run against the live object tree, for tests and demos. One step a line:
//
//   tap PATH                  press and release at the centre of the object at PATH
//   tap X Y                   the same at a screen point (pixels)
//   drag X1 Y1 X2 Y2 SECONDS  press at the first point, move to the second, release
//   path SECONDS X1 Y1 X2 Y2 …  press at the first point, follow the others at an even speed,
//                             release at the last
//   hold PATH SECONDS         press at the centre of the object at PATH, keep it down, release
//   back                      the back key
//   key NAME                  a key press: Return, Backspace, Delete, Left, Right, Home, End, Tab
//   wait SECONDS
//   wait-for PATH [SECONDS]   until the object is active in the hierarchy (10 s by default)
//   wait-for-shown PATH [SECONDS]   until it is also fully opaque and taking input (a screen
//                             that has faded in)
//   wait-until NAME [SECONDS] until a condition the program names holds (10 s by default)
//   type TEXT                 the rest of the line as typed text
//   screenshot FILE           the next drawn frame as PNG
//   dump                      the active objects, one a line: path, screen rectangle, text
//   quit
//
// A program may add steps of its own (AddStep): its verb and the rest of the line; conditions
// (AddCondition) that "wait-until" waits for, which a script needs where what it waits for is no
// object (the app taking taps again after one); and names of objects whose path only it knows
// when the step runs (AddPath): "@NAME" stands for such a PATH in tap, hold, wait-for and
// wait-for-shown.
//
// Blank lines and lines starting with "#" are skipped. A failing step prints the step and its
// line, and the application quits with a non-zero status.

#include "engine/core/Math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace engine::ui {

class UiSystem;

class Automation {
public:
    struct Step {
        int line = 0;
        std::string source;
        std::string verb;
        std::vector<std::string> args;
        std::string rest; // everything after the verb
    };

    // A step the program adds: `run` gets the rest of the line and gives the failure's reason,
    // or "" when the step is done. Add before the script is read.
    using ProgramStep = std::function<std::string(const std::string& rest)>;
    static void AddStep(std::string verb, ProgramStep run);
    // A condition "wait-until NAME" waits for, checked once a frame. Add before the script is read.
    static void AddCondition(std::string name, std::function<bool()> holds);
    // `find` gives the path "@name" stands for now, or "" when it names nothing at the moment.
    using PathSource = std::function<std::string()>;
    static void AddPath(std::string name, PathSource find);

    // Reads a script; false (with `error` naming the line) when a line is not a step.
    bool Parse(const std::string& script, const std::string& name, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // Starts running the steps on `ui` (which calls Tick every frame).
    void Attach(UiSystem& ui);
    void Tick();

    bool finished() const { return finished_; }
    // When the script needs its next frame, in real seconds (0: at once): a wait asks for its
    // end, a wait-for for its time-out (what it waits for shows in a frame that runs anyway),
    // every other step for the next frame. None once finished.
    std::optional<double> NextStepIn() const;
    bool failed() const { return failed_; }
    int exitCode() const { return failed_ ? 1 : 0; }
    const std::string& failure() const { return failure_; }

    // Where dump lines and failures go (stdout and stderr by default).
    std::function<void(const std::string&)> output;
    std::function<void(const std::string&)> errorOutput;

    // The object tree as dump prints it.
    static std::vector<std::string> Dump(const World& world);
    // The screen point at the centre of an object's rectangle.
    static std::optional<Vector2> ScreenCentre(const GameObject* object);

private:
    void Fail(const std::string& reason);
    // The object at a step's PATH argument, through AddPath for "@NAME".
    GameObject* FindAt(const std::string& path) const;
    bool RunStep(); // true when the current step is done
    // A verb of the script: `check` says why a step's words do not fit it ("" when they do),
    // `run` runs a frame of the step, and `lasts`, for a step that waits for a time, gives how
    // long from the step's start.
    struct Verb {
        std::string (*check)(const Step&);
        bool (*run)(Automation&, const Step&, double now);
        double (*lasts)(const Step&) = nullptr;
    };
    struct Verbs;
    static const Verb* FindVerb(const std::string& name);
    void Next();

    std::string name_;
    std::vector<Step> steps_;
    size_t index_ = 0;
    UiSystem* ui_ = nullptr;
    bool finished_ = false, failed_ = false;
    std::string failure_;
    // State of the step in progress.
    int phase_ = 0;
    double startTime_ = 0;
    bool shotDone_ = false, shotOk_ = false;
    Vector2 from_, to_;
};

} // namespace engine::ui

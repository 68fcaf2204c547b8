#pragma once
// A letter's tracing guide and the check of a child's trace against it. The guide is the centre
// line of the letter as the display font draws it, made at build time (tools/tracing), with the
// letter's ink as a coarse mask. Every coordinate is in letter heights from the top left of the
// letter's ink box, x right, y down; the screen maps touches into that box.

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

using TracePath = std::vector<engine::Vector2>;

// The distance from a point to a segment (to the point, for a segment of no length).
float SegmentDistance(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b);

struct LetterGuide {
    std::string letter;             // the letter's Unicode text
    float width = 0;                // the ink box's width, in letter heights (its height is 1)
    engine::Vector2 start;          // where the finger starts: the first stroke's first point
    std::vector<TracePath> strokes; // the centre line, in writing order where one is known
    int maskColumns = 0, maskRows = 0;
    std::vector<bool> ink; // maskRows × maskColumns cells, row by row

    // Reads a guide file's text; nothing (with `error`) when it is not one.
    static std::optional<LetterGuide> Parse(const std::string& json, std::string& error);
    static std::optional<LetterGuide> Load(const std::string& path, std::string& error);

    bool InkAt(engine::Vector2 point) const;
};

struct TraceResult {
    float covered = 0; // the share of the centre line within the tolerance of a drawn stroke
    float strayed = 0; // the share of the drawn length outside the ink widened by the tolerance
    bool passed = false;
};

// Judges traces of one letter. The widened ink is worked out once, so a check only walks the
// centre line and the drawn strokes.
class TraceCheck {
public:
    static constexpr float kTolerance = 0.08f; // of the letter's height
    static constexpr float kCoverNeeded = 0.80f;
    static constexpr float kStrayAllowed = 0.25f;

    explicit TraceCheck(const LetterGuide& guide, float tolerance = kTolerance);

    // Several strokes count together; a stroke of one point is a dot of the finger's width.
    TraceResult Check(const std::vector<TracePath>& drawn) const;

    float tolerance() const { return tolerance_; }
    // The centre line as evenly spaced points, as the check walks it.
    const std::vector<engine::Vector2>& centreSamples() const { return samples_; }
    bool NearInk(engine::Vector2 point) const;

private:
    const LetterGuide& guide_;
    float tolerance_;
    float cell_ = 0; // a mask cell's side, in letter heights
    std::vector<engine::Vector2> samples_;
    std::vector<bool> near_; // mask cells within the tolerance of ink
};

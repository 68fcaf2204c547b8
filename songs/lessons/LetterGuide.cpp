/*
 * Reads a letter's guide from JSON and judges drawn strokes against it from two sides. The
 * TraceCheck constructor samples the centre line and widens the ink mask; Check then measures how
 * much of the line the strokes reach and how much of the strokes leaves that ink. Both are needed:
 * a scribble over everything covers the line, and a tiny careful stroke never strays. TraceCheck
 * keeps a reference to its guide, so the guide must outlive it.
 */
#include "songs/lessons/LetterGuide.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using engine::Vector2;

namespace {

float Length(Vector2 v) {
    return std::hypot(v.x, v.y);
}

// Points every `step` along a path, its ends included; a lone point stays one point.
void Sample(const TracePath& path, float step, std::vector<Vector2>& out) {
    if (path.empty()) return;
    out.push_back(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        Vector2 a = path[i - 1], b = path[i];
        float len = Length(b - a);
        // Rounding up keeps the gaps no wider than the step: a length of 0.05 with a step of 0.02
        // gives 3 points. A repeated point has length 0 and adds nothing, so the division by n is
        // never by zero.
        int n = static_cast<int>(std::ceil(len / step));
        // Counting from 1 leaves out the segment's first point, which is already in the list, so
        // corners are not counted twice.
        for (int k = 1; k <= n; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / n));
    }
}

} // namespace

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
    // Keeps the nearest point on the segment and not on the endless line: from (0,0) to (1,0), the
    // point (2,0) gives t = 2, cut to 1, and so a distance of 1 instead of 0.
    t = std::clamp(t, 0.0f, 1.0f);
    return Length(p - (a + ab * t));
}

std::optional<LetterGuide> LetterGuide::Parse(const std::string& json, std::string& error) {
    // With exceptions turned off here, malformed text comes back as a discarded value. Missing
    // keys and wrong types further down do throw, and the catch turns them into the error text.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    LetterGuide guide;
    try {
        guide.letter = doc.at("letter").get<std::string>();
        guide.width = doc.at("width").get<float>();
        for (const auto& stroke : doc.at("strokes")) {
            TracePath path;
            for (const auto& p : stroke)
                path.push_back({p.at(0).get<float>(), p.at(1).get<float>()});
            if (!path.empty()) guide.strokes.push_back(std::move(path));
        }
        const auto& rows = doc.at("mask");
        guide.maskRows = static_cast<int>(rows.size());
        for (const auto& row : rows) {
            auto text = row.get<std::string>();
            if (guide.maskColumns == 0) guide.maskColumns = static_cast<int>(text.size());
            if (static_cast<int>(text.size()) != guide.maskColumns) {
                error = "the mask's rows differ in length";
                return std::nullopt;
            }
            for (char c : text) guide.ink.push_back(c == '#');
        }
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    if (guide.strokes.empty() || guide.maskRows == 0 || guide.maskColumns == 0 ||
        guide.width <= 0) {
        error = "a guide needs a centre line, a width and an ink mask";
        return std::nullopt;
    }
    // There is a first point to take: empty strokes were dropped while reading, and a guide left
    // with no strokes was refused just above.
    guide.start = guide.strokes.front().front();
    return guide;
}

std::optional<LetterGuide> LetterGuide::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

bool LetterGuide::InkAt(Vector2 p) const {
    // Both axes scale by the row count, because x is in letter heights too and the cells are
    // square: with 40 rows, x = 0.5 is column 20 however wide the mask is. Rounding down, where a
    // plain cast would cut towards zero, keeps x = -0.01 out of column 0.
    int col = static_cast<int>(std::floor(p.x * static_cast<float>(maskRows)));
    int row = static_cast<int>(std::floor(p.y * static_cast<float>(maskRows)));
    if (col < 0 || row < 0 || col >= maskColumns || row >= maskRows) return false;
    return ink[static_cast<size_t>(row) * maskColumns + col];
}

TraceCheck::TraceCheck(const LetterGuide& guide, float tolerance)
    : guide_(guide), tolerance_(tolerance) {
    cell_ = 1.0f / static_cast<float>(std::max(guide.maskRows, 1));
    for (const auto& stroke : guide.strokes) Sample(stroke, tolerance_ / 4, samples_);

    // Widen the ink by the tolerance: a cell is near when some ink cell's centre lies within it.
    int cols = guide.maskColumns, rows = guide.maskRows;
    near_.assign(static_cast<size_t>(cols) * rows, false);
    // The reach in whole cells, rounded up: with 40 rows a cell is 0.025, and a tolerance of 0.08
    // spans 3.2 cells, so 4 are searched each way.
    int reach = static_cast<int>(std::ceil(tolerance_ / cell_));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (!guide.ink[static_cast<size_t>(r) * cols + c]) continue;
            for (int dr = -reach; dr <= reach; ++dr)
                for (int dc = -reach; dc <= reach; ++dc) {
                    int rr = r + dr, cc = c + dc;
                    if (rr < 0 || cc < 0 || rr >= rows || cc >= cols) continue;
                    // Cuts the searched square down to a disc, with half a cell of slack. In the
                    // same example the limit is 0.0925, so a cell 3 away (0.075) is near and one 4
                    // away (0.1) is not.
                    if (std::hypot(static_cast<float>(dr), static_cast<float>(dc)) * cell_ >
                        tolerance_ + cell_ / 2)
                        continue;
                    near_[static_cast<size_t>(rr) * cols + cc] = true;
                }
        }
}

bool TraceCheck::NearInk(Vector2 p) const {
    int col = static_cast<int>(std::floor(p.x / cell_));
    int row = static_cast<int>(std::floor(p.y / cell_));
    if (col < 0 || row < 0 || col >= guide_.maskColumns || row >= guide_.maskRows) return false;
    return near_[static_cast<size_t>(row) * guide_.maskColumns + col];
}

TraceResult TraceCheck::Check(const std::vector<TracePath>& drawn) const {
    TraceResult result;
    if (samples_.empty()) return result;
    size_t covered = 0;
    for (Vector2 s : samples_) {
        bool hit = false;
        for (const auto& stroke : drawn) {
            // A lone point has no segments for the loop below to walk, so it is measured here as a
            // dot.
            if (stroke.size() == 1) hit = Length(s - stroke[0]) <= tolerance_;
            for (size_t i = 1; i < stroke.size() && !hit; ++i)
                hit = SegmentDistance(s, stroke[i - 1], stroke[i]) <= tolerance_;
            if (hit) break;
        }
        if (hit) ++covered;
    }
    result.covered = static_cast<float>(covered) / static_cast<float>(samples_.size());

    // The stray share is by length: evenly spaced samples of the drawn strokes.
    std::vector<Vector2> points;
    for (const auto& stroke : drawn) Sample(stroke, tolerance_ / 4, points);
    size_t outside = 0;
    for (Vector2 p : points)
        if (!NearInk(p)) ++outside;
    // Nothing drawn counts as no straying, yet it cannot pass, because its cover is 0.
    result.strayed =
        points.empty() ? 0 : static_cast<float>(outside) / static_cast<float>(points.size());
    // Both limits are inclusive: 40 of 50 line samples covered and 25 of 100 drawn samples outside
    // still pass.
    result.passed = result.covered >= kCoverNeeded && result.strayed <= kStrayAllowed;
    return result;
}

#pragma once

#include "text/RegexPattern.h"
#include "text/RegexRule.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lorra_text {

// An ordered list of rules compiled once and applied one replace-all pass after another. Each
// pass finds all non-overlapping matches from left to right in the text as it stood before the
// pass (look-behind and look-ahead see that text too) and replaces each with the rule's code
// points and groups, a group that took no part giving nothing. Immutable after construction and
// safe to share between threads.
class RegexRuleSet {
public:
    // Throws std::runtime_error naming the table and the rule number when a rule's pattern does
    // not compile or its replacement cannot be read.
    RegexRuleSet(std::string_view tableName, std::span<const RegexRule> rules);

    std::u16string Apply(std::u16string_view text) const;
    // Lines separated by U+000A, each converted as Apply converts it alone, in one call: the
    // passes then run once over many lines, which is much faster for short ones.
    std::u16string ApplyLines(std::u16string_view text) const;

    std::size_t size() const { return rules_.size(); }

private:
    // The Myanmar block, U+1000-U+10FF: a plain rule matches no unit outside it.
    using UnitSet = std::bitset<0x100>;

    // A rule of fixed-length runs of code-unit sets (an optional look-behind, the match, an
    // optional look-ahead) whose groups cover whole runs of the match: most rules are, and a
    // direct scan runs them several times faster than a regular-expression search per line.
    struct Plain {
        // The look-behind's sets, the match's and the look-ahead's, in text order.
        std::vector<UnitSet> window;
        std::size_t behind = 0, body = 0;
        // Group n's units within the match, [first, last).
        std::vector<std::pair<std::size_t, std::size_t>> groups;
        // The window place whose set has fewest units (at most four), searched for first.
        std::size_t anchor = 0;
        std::vector<char16_t> anchorUnits; // empty: every place is tried
        // Every place that allows at most four units: where counts of the text are known, the
        // one whose units are fewest in it is searched for instead.
        std::vector<std::pair<std::size_t, std::vector<char16_t>>> places;
        UnitSet needs;                // the units of the places that allow only one
        std::vector<UnitSet> choices; // the places that allow several
    };

    // A replacement item: a code unit, or a group reference stored as -(group number) - 1.
    struct Compiled {
        int number;
        RegexPattern pattern;
        std::vector<int> replacement;
        std::optional<Plain> plain;
        bool identity = false;   // replaces every match with itself: nothing to do
        bool withinLine = false; // no match or look-around reaches past a line feed
        // Every unit a match or its look-around can hold, when the pattern names them all (in
        // the Myanmar block) and every match holds the pattern's required unit: a match then
        // lies in a run of such units around that unit, and only those runs need a search.
        std::optional<UnitSet> alphabet;
    };

    std::u16string Run(std::u16string_view text, bool lines) const;
    bool ApplyRuns(const Compiled& rule, std::u16string_view in, std::u16string& out,
                   void* matchData) const;
    bool ApplyEachLine(const Compiled& rule, std::u16string_view in, std::u16string& out,
                       void* matchData) const;

    static std::optional<Plain> ReadPlain(std::string_view pattern,
                                          const std::vector<int>& replacement);
    // How many of each Myanmar-block unit a text holds.
    using Counts = std::array<std::uint32_t, 0x100>;
    // `counts`, when given, are the counts of `in`, kept up to date with `out`.
    static bool ApplyPlain(const Compiled& rule, std::u16string_view in, std::u16string& out,
                           Counts* counts);

    bool ApplyOne(const Compiled& rule, std::u16string_view in, std::u16string& out,
                  void* matchData) const;

    // A run of rules that each turn one unit into others wherever it stands (no look-around, no
    // groups): together they map each unit on its own, in one pass instead of one a rule.
    struct UnitRun {
        std::size_t end = 0;                  // the index after the run's last rule
        std::array<std::u16string, 0x100> to; // what each Myanmar-block unit becomes
        UnitSet changes;                      // the units that become something else
        UnitSet writes;                       // every unit the run can write
        std::vector<char16_t> changeUnits;    // `changes` when they are four at most, else empty
    };
    static bool ApplyUnitRun(const UnitRun& run, std::u16string_view in, std::u16string& out);

    std::vector<Compiled> rules_;
    std::vector<std::optional<UnitRun>> runs_; // by the index of a run's first rule
    unsigned maxGroups_ = 0;
};

} // namespace lorra_text

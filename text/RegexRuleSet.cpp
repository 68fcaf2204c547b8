/*
 * Runs a text through an ordered list of replace-all passes, each working on the output of the one
 * before, so table order is part of the result. Construction compiles the patterns, turns the
 * replacement strings into integer lists and finds the largest group count. Apply sizes the
 * thread's match data from that count, skips passes that cannot match, and swaps two buffers as
 * ApplyOne rewrites the text.
 */
#include "text/RegexRuleSet.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <bitset>
#include <memory>
#include <stdexcept>

namespace lorra_text {

namespace {

struct MatchDataDeleter {
    void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

// "U+1031 $1 $2" -> code units and group references; throws on anything else.
std::vector<int> ParseReplacement(std::string_view text, unsigned groups, const std::string& what) {
    // Code units are stored as they are and group n as -n - 1, so "U+1031 $1 $2" gives 0x1031, -2,
    // -3. An empty text gives an empty list, which deletes the match.
    std::vector<int> items;
    std::size_t i = 0;
    auto fail = [&](const char* why) {
        throw std::runtime_error(what + " has an unreadable replacement \"" + std::string(text) +
                                 "\": " + why);
    };
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(i, end - i);
        i = end;
        if (token.size() >= 3 && token.substr(0, 2) == "U+") {
            unsigned long value = 0;
            for (char c : token.substr(2)) {
                int digit = (c >= '0' && c <= '9')   ? c - '0'
                            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                     : -1;
                if (digit < 0) fail("bad code point");
                value = value * 16 + static_cast<unsigned long>(digit);
                // Testing after every digit also stops a long number before value can overflow.
                if (value > 0xFFFF) fail("code point outside one UTF-16 code unit");
            }
            items.push_back(static_cast<int>(value));
        } else if (token.size() >= 2 && token[0] == '$') {
            unsigned long group = 0;
            for (char c : token.substr(1)) {
                if (c < '0' || c > '9') fail("bad group reference");
                group = group * 10 + static_cast<unsigned long>(c - '0');
                if (group > 99) fail("bad group reference");
            }
            if (group == 0 || group > groups) fail("reference to a group the pattern lacks");
            items.push_back(-static_cast<int>(group) - 1);
        } else {
            fail("expected U+XXXX or $n");
        }
    }
    return items;
}

} // namespace

RegexRuleSet::RegexRuleSet(std::string_view tableName, std::span<const RegexRule> rules) {
    rules_.reserve(rules.size());
    for (const RegexRule& rule : rules) {
        std::string what = std::string(tableName) + " rule " + std::to_string(rule.number);
        // Compiled first, because the replacement's group references are checked against its group
        // count.
        RegexPattern pattern(rule.pattern, what);
        std::vector<int> replacement = ParseReplacement(rule.replacement, pattern.Groups(), what);
        if (pattern.Groups() > maxGroups_) maxGroups_ = pattern.Groups();
        rules_.push_back(Compiled{rule.number, std::move(pattern), std::move(replacement)});
    }
}

// Returns false with `out` untouched when nothing matches. `in` must not view `out`, which is
// cleared at the first match while `in` is still being read. For a match at 1..2 of a four-unit
// text, unit 0 is copied, the replacement written, and units 2 and 3 follow after the loop.
bool RegexRuleSet::ApplyOne(const Compiled& rule, std::u16string_view in, std::u16string& out,
                            void* matchData) const {
    auto* data = static_cast<pcre2_match_data*>(matchData);
    std::size_t copied = 0; // input before this index is already in `out`
    std::size_t start = 0;
    unsigned options = 0;
    bool changed = false;
    // The end index is included so that a pattern able to match empty gets its try there, even on
    // an empty text.
    while (start <= in.size()) {
        int rc = rule.pattern.Match(in, start, options, data);
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (options == 0) break;
            // No non-empty match at an empty match's position: step over one unit.
            options = 0;
            ++start;
            continue;
        }
        if (rc < 0)
            throw std::runtime_error("rule " + std::to_string(rule.number) +
                                     " failed to match, code " + std::to_string(rc));
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        std::size_t matchStart = ov[0], matchEnd = ov[1];
        if (!changed) {
            out.clear();
            out.reserve(in.size() + 8);
            changed = true;
        }
        out.append(in.substr(copied, matchStart - copied));
        for (int item : rule.replacement) {
            if (item >= 0) {
                out.push_back(static_cast<char16_t>(item));
                continue;
            }
            // A group that did not take part is unset (or beyond the count returned): nothing.
            std::size_t group = static_cast<std::size_t>(-item - 1);
            // With (a)|(b), matching a returns 2, so $2 is dropped here; matching b returns 3, and
            // $1 is found unset below.
            if (group >= static_cast<std::size_t>(rc)) continue;
            std::size_t gs = ov[2 * group], ge = ov[2 * group + 1];
            if (gs == PCRE2_UNSET || ge == PCRE2_UNSET || ge < gs) continue;
            out.append(in.substr(gs, ge - gs));
        }
        copied = matchEnd;
        start = matchEnd;
        // After an empty match the search restarts at the same index, and without the not-empty
        // option it would find that match again for ever.
        options = matchStart == matchEnd ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    if (changed) out.append(in.substr(copied));
    return changed;
}

std::u16string RegexRuleSet::Apply(std::u16string_view text) const {
    thread_local std::unique_ptr<pcre2_match_data, MatchDataDeleter> data;
    thread_local unsigned dataGroups = 0;
    // The block is shared by all rule sets on the thread and replaced only when one needs more
    // groups. The extra pair holds the whole match.
    if (!data || dataGroups < maxGroups_) {
        data.reset(pcre2_match_data_create(maxGroups_ + 1, nullptr));
        dataGroups = maxGroups_;
    }
    // Myanmar-block units present in the text (a superset once passes have removed some): a pass
    // whose first or required unit is absent cannot match and is skipped.
    std::bitset<0x100> present;
    auto add = [&](char16_t c) {
        if (c >= 0x1000 && c < 0x1100) present.set(c - 0x1000);
    };
    // 0 means no known unit, and units outside the block are not tracked, so both must count as
    // possibly present.
    auto mayHave = [&](char16_t c) {
        return c == 0 || c < 0x1000 || c >= 0x1100 || present.test(c - 0x1000);
    };
    for (char16_t c : text) add(c);
    std::u16string current(text);
    std::u16string next;
    for (const Compiled& rule : rules_) {
        if (!mayHave(rule.pattern.FirstUnit()) || !mayHave(rule.pattern.RequiredUnit())) continue;
        if (ApplyOne(rule, current, next, data.get())) {
            current.swap(next);
            // Later passes may need units that only this replacement brought in, and would
            // otherwise be skipped wrongly. Text copied from groups was already counted.
            for (int item : rule.replacement)
                if (item >= 0) add(static_cast<char16_t>(item));
        }
    }
    return current;
}

} // namespace lorra_text

/*
 * Turns a table of replace-all rules into compiled passes and runs them over a text in table
 * order, each pass reading what the one before wrote. The constructor compiles every rule with
 * PCRE2, then looks for simpler ways to run it: as a fixed-width window of unit sets, on short
 * runs around a required unit, or merged with neighbouring one-unit rules into a lookup table. Run
 * holds the text in one buffer, lets a pass write into a second and swaps them when the pass
 * reports a change. It also tracks which units the text holds, to skip passes that cannot match.
 */
#include "text/RegexRuleSet.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace lorra_text {

namespace {

struct MatchDataDeleter {
    void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

// The value of a hexadecimal digit, or -1.
int HexDigit(char c) {
    return (c >= '0' && c <= '9')   ? c - '0'
           : (c >= 'a' && c <= 'f') ? c - 'a' + 10
           : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                    : -1;
}

// The code unit of the escape "\uXXXX" at `at` in a pattern, if one stands there.
std::optional<unsigned> EscapedUnit(std::string_view pattern, std::size_t at) {
    // `at` may equal the pattern's length, which gives nothing, but must not lie beyond it, where
    // substr throws.
    if (pattern.substr(at, 2) != "\\u" || at + 6 > pattern.size()) return std::nullopt;
    unsigned value = 0;
    for (char c : pattern.substr(at + 2, 4)) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

// "U+1031 $1 $2" -> code units and group references; throws on anything else.
std::vector<int> ParseReplacement(std::string_view text, unsigned groups, const std::string& what) {
    // A code unit is stored as its value and group n as -n - 1, so the sign tells them apart:
    // "U+1031 $1 $2" gives 0x1031, -2, -3. Readers get n back as -item - 1.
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
                const int digit = HexDigit(c);
                if (digit < 0) fail("bad code point");
                value = value * 16 + static_cast<unsigned long>(digit);
                // Tested after each digit, so a long token fails before the value can overflow;
                // the group number below is capped in the same way.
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
            // $0, the whole match, is refused too. Later code can therefore index groups from 1
            // without a check against the pattern.
            if (group == 0 || group > groups) fail("reference to a group the pattern lacks");
            items.push_back(-static_cast<int>(group) - 1);
        } else {
            fail("expected U+XXXX or $n");
        }
    }
    return items;
}

// A unit below 0x1000 wraps to a huge number, so the one comparison refuses both sides of the
// block: 0x0041 becomes 0xFFFFF041.
bool Has(const std::bitset<0x100>& set, char16_t c) {
    const unsigned k = static_cast<unsigned>(c) - 0x1000u; // wraps below the block
    return k < 0x100 && set.test(k);
}

// Reads the rule tables' syntax as far as plain rules need it; anything else is left to PCRE2.
class PlainReader {
public:
    using UnitSet = std::bitset<0x100>;
    enum class Zone { Behind, Body, Ahead };
    // A capturing group as a half-open range of positions in its own zone's list. A body of one
    // captured unit followed by two captured together gives 0 to 1 and 1 to 3.
    struct Group {
        Zone zone;
        std::size_t first, last;
    };

    explicit PlainReader(std::string_view text) : s_(text) {}

    // Accepts an optional look-behind, a body and an optional look-ahead, in that order, with
    // nothing left over. On false the lists may be partly filled and have to be dropped.
    bool ReadAll(std::vector<UnitSet>& behind, std::vector<UnitSet>& body,
                 std::vector<UnitSet>& ahead) {
        if (Take("(?<=") && !(Sequence(behind, Zone::Behind) && Take(")"))) return false;
        // An empty body is refused, so a plain match takes at least one unit and ApplyPlain moves
        // forward after each match.
        if (!Sequence(body, Zone::Body) || body.empty()) return false;
        // A look-ahead that may or may not hold asks nothing.
        if (s_.substr(i_) == "(?=\\s)?") return true;
        if (Take("(?=") && !(Sequence(ahead, Zone::Ahead) && Take(")"))) return false;
        return i_ == s_.size();
    }

    const std::vector<Group>& groups() const { return groups_; }

private:
    bool Take(std::string_view token) {
        if (s_.substr(i_, token.size()) != token) return false;
        i_ += token.size();
        return true;
    }

    // Moves on only when it succeeds. Units outside 0x1000 to 0x10FF are refused because a UnitSet
    // has no position for them.
    bool Unit(char16_t& unit) {
        const std::optional<unsigned> value = EscapedUnit(s_, i_);
        if (!value || *value < 0x1000 || *value >= 0x1100) return false;
        unit = static_cast<char16_t>(*value);
        i_ += 6;
        return true;
    }

    bool Set(UnitSet& set) {
        char16_t lo = 0, hi = 0;
        if (!Take("[")) {
            if (!Unit(lo)) return false;
            set.set(lo - 0x1000);
            return true;
        }
        // A negated set also matches units outside the block, which a UnitSet cannot express.
        if (Take("^")) return false;
        do {
            if (!Unit(lo)) return false;
            hi = lo;
            if (Take("-") && (!Unit(hi) || hi < lo)) return false;
            for (char16_t c = lo; c <= hi; ++c) set.set(c - 0x1000);
        } while (!Take("]"));
        return true;
    }

    // Appends one set for each position, flattening nested groups into the same list. It stops
    // with true at anything it does not know, such as ")", "|" or a look-around, and leaves the
    // caller to check what stands there: in a group with alternatives the caller finds "|" where
    // it wants ")", and the pattern is not plain.
    bool Sequence(std::vector<UnitSet>& out, Zone zone) {
        while (i_ < s_.size()) {
            if (s_[i_] == '\\' || s_[i_] == '[') {
                UnitSet set;
                if (!Set(set)) return false;
                out.push_back(set);
            } else if (Take("(?:")) {
                if (!Sequence(out, zone) || !Take(")")) return false;
            } else if (s_.substr(i_, 2) != "(?" && Take("(")) {
                // The entry is added before the group's content is read, so nested groups are
                // numbered by their opening bracket, as PCRE2 numbers them. It is kept as an index
                // because the recursion may grow the vector and move its entries.
                const std::size_t index = groups_.size();
                groups_.push_back(Group{zone, out.size(), 0});
                if (!Sequence(out, zone) || !Take(")")) return false;
                groups_[index].last = out.size();
            } else {
                break;
            }
            if (i_ < s_.size() &&
                (s_[i_] == '?' || s_[i_] == '*' || s_[i_] == '+' || s_[i_] == '{'))
                return false; // a run of varying length
        }
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    std::vector<Group> groups_;
};

// True when every unit the pattern can match or look at is one it names as \uXXXX above the line
// feed (alone, in sets or in ranges): its matches then never reach across a line feed.
bool WithinLine(std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // "^" is refused both as an anchor and as the mark of a negated set, which would match a
        // line feed. Anchors depend on where the subject begins and ends, so they give different
        // results on a line and on a whole block.
        if (c == '.' || c == '^' || c == '$') return false;
        if (c != '\\') continue;
        const std::optional<unsigned> value = EscapedUnit(pattern, i);
        if (!value || *value <= 0x000A) return false;
        i += 5;
    }
    return true;
}

// The units a pattern names, when it is made of \uXXXX escapes in the Myanmar block, sets and
// ranges of them, groups, positive look-arounds, alternatives and quantifiers, and nothing else.
std::optional<std::bitset<0x100>> Alphabet(std::string_view pattern) {
    std::bitset<0x100> units;
    auto unitAt = [&](std::size_t i, unsigned& value) {
        const std::optional<unsigned> unit = EscapedUnit(pattern, i);
        if (!unit) return false;
        value = *unit;
        return value >= 0x1000 && value < 0x1100;
    };
    for (std::size_t i = 0; i < pattern.size();) {
        bool opened = false;
        // These openers are taken whole because "<", "=" and ":" are refused on their own further
        // down.
        for (std::string_view open : {"(?<=", "(?=", "(?:"}) {
            if (pattern.substr(i, open.size()) != open) continue;
            i += open.size();
            opened = true;
            break;
        }
        if (opened) continue;
        const char c = pattern[i];
        unsigned lo = 0, hi = 0;
        if (c == '\\') {
            if (!unitAt(i, lo)) return std::nullopt;
            i += 6;
            hi = lo;
            if (i < pattern.size() && pattern[i] == '-') {
                if (!unitAt(i + 1, hi) || hi < lo) return std::nullopt;
                i += 7;
            }
            for (unsigned u = lo; u <= hi; ++u) units.set(u - 0x1000);
        } else if (c == '{') {
            // Skips a count such as {1,2}: how often a unit repeats does not change which units
            // can occur.
            while (i < pattern.size() && pattern[i] != '}') {
                if (pattern[i] != '{' && pattern[i] != ',' &&
                    (pattern[i] < '0' || pattern[i] > '9'))
                    return std::nullopt;
                ++i;
            }
            ++i;
        } else if (std::string_view("[]()?*+|").find(c) != std::string_view::npos &&
                   pattern.substr(i, 2) != "[^") {
            ++i;
        } else {
            // Negative look-arounds end up here: "(" and "?" pass one at a time, then "!" or "<"
            // is not in the list.
            return std::nullopt;
        }
    }
    return units;
}

} // namespace

// Tries to express a rule as a row of unit sets that ApplyPlain can test without PCRE2. Gives
// nothing when the pattern has another shape or the replacement uses a group that lies in a
// look-around.
std::optional<RegexRuleSet::Plain> RegexRuleSet::ReadPlain(std::string_view pattern,
                                                           const std::vector<int>& replacement) {
    std::vector<UnitSet> behind, body, ahead;
    PlainReader reader(pattern);
    if (!reader.ReadAll(behind, body, ahead)) return std::nullopt;
    for (int item : replacement) {
        if (item >= 0) continue;
        // $1 is stored as -2 and gives index 0.
        const auto group = static_cast<std::size_t>(-item - 1) - 1;
        if (group >= reader.groups().size()) return std::nullopt;
        // A group in a look-around holds text outside the match: left to PCRE2.
        if (reader.groups()[group].zone != PlainReader::Zone::Body) return std::nullopt;
    }
    Plain plain;
    plain.behind = behind.size();
    plain.body = body.size();
    // Look-behind, body and look-ahead are joined into one window, so a match is one loop over
    // neighbouring units. With one unit behind and two in the body, the window has width 3 and the
    // match begins at its position 1.
    for (const auto* sets : {&behind, &body, &ahead})
        plain.window.insert(plain.window.end(), sets->begin(), sets->end());
    // Groups of look-arounds are kept as well, although no replacement uses them, so that the
    // numbering of the later groups holds.
    for (const PlainReader::Group& group : reader.groups())
        plain.groups.emplace_back(group.first, group.last);
    // Positions with a single possible unit are merged into one mask that Run can test at once;
    // the others are tested set by set.
    for (const UnitSet& set : plain.window) {
        if (set.count() == 1)
            plain.needs |= set;
        else
            plain.choices.push_back(set);
    }
    // Four units is the most that FindAny compares, so only positions with at most four can guide
    // the search.
    for (std::size_t k = 0; k < plain.window.size(); ++k) {
        if (plain.window[k].count() > 4) continue;
        std::vector<char16_t> units;
        for (unsigned u = 0; u < 0x100; ++u)
            if (plain.window[k].test(u)) units.push_back(static_cast<char16_t>(0x1000 + u));
        plain.places.emplace_back(k, std::move(units));
    }
    // Picks the position with the fewest possible units, the earliest among equals. Starting at 5
    // leaves out positions FindAny cannot search for; if none qualifies, `anchorUnits` stays empty
    // and ApplyPlain tries every start.
    std::size_t fewest = 5;
    for (std::size_t k = 0; k < plain.window.size(); ++k) {
        if (plain.window[k].count() >= fewest) continue;
        fewest = plain.window[k].count();
        plain.anchor = k;
        plain.anchorUnits.clear();
        for (unsigned u = 0; u < 0x100; ++u)
            if (plain.window[k].test(u))
                plain.anchorUnits.push_back(static_cast<char16_t>(0x1000 + u));
    }
    return plain;
}

namespace {

// A rule's output is begun at its first change only: a rule that changes nothing copies nothing.
inline void StartOutput(std::u16string& out, bool& changed, std::size_t inputSize) {
    if (changed) return;
    // `out` may still hold an older text, since Run swaps and reuses its buffers. It is cleared
    // only here, so its content means nothing when a pass returns false.
    out.clear();
    out.reserve(inputSize + 8);
    changed = true;
}

using Lanes = std::uint16_t __attribute__((vector_size(16)));

// Each lane of the result is 0xFFFF where the unit equals one of the N wanted ones and 0
// elsewhere.
template <std::size_t N>
Lanes Hits(Lanes chunk, const Lanes* wanted) {
    Lanes hit = chunk == wanted[0];
    for (std::size_t k = 1; k < N; ++k) hit |= chunk == wanted[k];
    return hit;
}

// The first index in [from, to) whose unit is one of the N in `wanted` (each repeated over the
// lanes), else `to`. Sixteen units are compared at a time: this search is most of a
// conversion's time.
template <std::size_t N>
std::size_t FindAny(const char16_t* text, std::size_t from, std::size_t to, const Lanes* wanted) {
    std::size_t i = from;
    // Runs only while sixteen units are left, so no read goes past `to`; the loop at the end takes
    // the remainder one by one.
    for (; i + 16 <= to; i += 16) {
        Lanes a, b;
        std::memcpy(&a, text + i, sizeof a);
        std::memcpy(&b, text + i + 8, sizeof b);
        const Lanes ha = Hits<N>(a, wanted), hb = Hits<N>(b, wanted);
#if defined(__SSE2__)
        // One bit a unit, straight from the registers.
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_packs_epi16(reinterpret_cast<__m128i>(ha), reinterpret_cast<__m128i>(hb))));
        // Packing narrows each lane to one byte, so bit k stands for unit i + k: a first hit at
        // the sixth unit has five zero bits below it and gives i + 5.
        if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
#else
        std::uint64_t w[4];
        std::memcpy(w, &ha, 16);
        std::memcpy(w + 2, &hb, 16);
        if ((w[0] | w[1] | w[2] | w[3]) == 0) continue;
        // Each word holds four lanes of 16 bits. On a little-endian machine a first hit in the
        // third lane of w[1] has 32 zero bits below it, which gives i + 4 + 2.
        for (std::size_t k = 0; k < 4; ++k)
            if (w[k] != 0) return i + 4 * k + static_cast<std::size_t>(std::countr_zero(w[k])) / 16;
#endif
    }
    for (; i < to; ++i)
        for (std::size_t k = 0; k < N; ++k)
            if (text[i] == wanted[k][0]) return i;
    return to;
}

// `units` must hold one to four entries: the default case compares four lanes, and with none they
// would be unset. Callers test for an empty list first or pass a list that has an entry.
std::size_t FindAny(const char16_t* text, std::size_t from, std::size_t to,
                    const std::vector<char16_t>& units) {
    Lanes wanted[4];
    for (std::size_t k = 0; k < units.size() && k < 4; ++k)
        wanted[k] = Lanes{} + static_cast<std::uint16_t>(units[k]);
    switch (units.size()) {
    case 1:
        return FindAny<1>(text, from, to, wanted);
    case 2:
        return FindAny<2>(text, from, to, wanted);
    case 3:
        return FindAny<3>(text, from, to, wanted);
    default:
        return FindAny<4>(text, from, to, wanted);
    }
}

} // namespace

// Slides the window over the input from left to right and replaces matches that do not overlap.
// Returns false, with `out` untouched, when nothing matched; true means a match, even if it was
// replaced by equal text. `counts`, when given, has to agree with `in` on entry and agrees with
// `out` on return.
bool RegexRuleSet::ApplyPlain(const Compiled& rule, std::u16string_view in, std::u16string& out,
                              Counts* counts) {
    const Plain& p = *rule.plain;
    const std::size_t width = p.window.size();
    if (in.size() < width) return false;
    std::size_t anchor = p.anchor;
    const std::vector<char16_t>* anchorUnits = &p.anchorUnits;
    if (counts != nullptr && !p.places.empty()) {
        // The place whose units the text holds fewest of gives the fewest false starts; none at
        // all and the rule cannot match.
        std::uint64_t fewest = ~std::uint64_t{0};
        // With counts the anchor is chosen for this text instead of the fixed one. If one
        // position's units occur 40 times and another's 3 times, the search visits 3 candidates; a
        // total of 0 ends the pass.
        for (const auto& [place, units] : p.places) {
            std::uint64_t n = 0;
            for (char16_t u : units) n += (*counts)[u - 0x1000];
            if (n < fewest) {
                fewest = n;
                anchor = place;
                anchorUnits = &units;
            }
        }
        if (fewest == 0) return false;
    }
    std::size_t copied = 0; // input before this index is already in `out`
    bool changed = false;
    // A window starts at `start`; its match at start + p.behind.
    const std::size_t lastStart = in.size() - width;
    for (std::size_t start = 0; start <= lastStart;) {
        if (!anchorUnits->empty()) {
            // The range covers the anchor's place in each window that fits. With 10 units, width 3
            // and anchor 1, the last start is 7, so the search ends before index 9 and a hit at 8
            // gives start 7.
            const std::size_t at =
                FindAny(in.data(), start + anchor, lastStart + anchor + 1, *anchorUnits);
            if (at > lastStart + anchor) break;
            start = at - anchor;
        }
        bool match = true;
        for (std::size_t k = 0; match && k < width; ++k) match = Has(p.window[k], in[start + k]);
        if (!match) {
            ++start;
            continue;
        }
        StartOutput(out, changed, in.size());
        const std::size_t at = start + p.behind;
        // Copies the gap and also the units of the look-behind, which belong to the window but are
        // not replaced.
        out.append(in.substr(copied, at - copied));
        const std::size_t written = out.size();
        for (int item : rule.replacement) {
            if (item >= 0) {
                out.push_back(static_cast<char16_t>(item));
                continue;
            }
            // Group ranges count from the start of the body, not of the window, hence `at` and not
            // `start`.
            const auto& [gs, ge] = p.groups[static_cast<std::size_t>(-item - 1) - 1];
            out.append(in.substr(at + gs, ge - gs));
        }
        if (counts != nullptr) {
            // Every unit of a match and of a replacement is in the block.
            for (std::size_t k = 0; k < p.body; ++k) --(*counts)[in[at + k] - 0x1000];
            // Counts only what was written for this match. Gaps and look-around units stay in the
            // text, so their counts stand.
            for (std::size_t k = written; k < out.size(); ++k) ++(*counts)[out[k] - 0x1000];
        }
        copied = at + p.body;
        // The next window may reach back into the units just replaced for its look-behind, which
        // reads the input and not the output. With one unit behind and a body of two, a match from
        // start 4 covers 5 and 6, and the next start, 6, puts the next match at 7.
        start += p.body;
    }
    if (changed) out.append(in.substr(copied));
    return changed;
}

// Prepares the rules in table order. A rule that does not compile, or whose replacement cannot be
// read, throws with the table's name and the rule's number.
RegexRuleSet::RegexRuleSet(std::string_view tableName, std::span<const RegexRule> rules) {
    rules_.reserve(rules.size());
    for (const RegexRule& rule : rules) {
        std::string what = std::string(tableName) + " rule " + std::to_string(rule.number);
        // Plain rules are compiled as well: this checks their syntax and supplies the group count
        // that the replacement is checked against.
        RegexPattern pattern(rule.pattern, what);
        std::vector<int> replacement = ParseReplacement(rule.replacement, pattern.Groups(), what);
        if (pattern.Groups() > maxGroups_) maxGroups_ = pattern.Groups();
        std::optional<Plain> plain = ReadPlain(rule.pattern, replacement);
        // A match of single units that the replacement writes back as they were changes nothing.
        bool identity = plain.has_value() && plain->body == replacement.size();
        for (std::size_t k = 0; identity && k < replacement.size(); ++k) {
            const UnitSet& set = plain->window[plain->behind + k];
            identity = replacement[k] >= 0x1000 && set.count() == 1 &&
                       Has(set, static_cast<char16_t>(replacement[k]));
        }
        rules_.push_back(Compiled{rule.number, std::move(pattern), std::move(replacement),
                                  std::move(plain), identity, WithinLine(rule.pattern)});
        Compiled& added = rules_.back();
        const char16_t required = added.pattern.RequiredUnit();
        // ApplyRuns jumps from one required unit to the next and widens over the alphabet, so the
        // rule needs such a unit inside the block and inside its own alphabet. Patterns that can
        // match nothing are left out.
        if (!added.plain && added.withinLine && required >= 0x1000 && required < 0x1100 &&
            added.pattern.MinLength() > 0) {
            added.alphabet = Alphabet(rule.pattern);
            if (added.alphabet && !added.alphabet->test(required - 0x1000)) added.alphabet.reset();
        }
    }
    // A window of one position has no look-around, so the rule treats each unit without regard to
    // its neighbours. The replacement may be empty or longer than one unit, but has to stay in the
    // block for the table to carry it on.
    auto unitRule = [](const Compiled& c) {
        if (!c.plain || c.plain->window.size() != 1) return false;
        for (int item : c.replacement)
            if (item < 0x1000 || item >= 0x1100) return false; // groups, or units outside
        return true;
    };
    runs_.resize(rules_.size());
    for (std::size_t first = 0; first < rules_.size();) {
        std::size_t end = first;
        while (end < rules_.size() && unitRule(rules_[end])) ++end;
        std::size_t changing = 0;
        // Rules that change nothing may stand inside a run but do not count: fewer than two
        // changing rules are left to their own passes.
        for (std::size_t r = first; r < end; ++r) changing += rules_[r].identity ? 0 : 1;
        if (changing < 2) {
            // When the rule at `first` is no unit rule, `end` equals `first` and one is added;
            // otherwise the loop would stay there for good.
            first = end + (end == first ? 1 : 0);
            continue;
        }
        UnitRun run;
        run.end = end;
        // Sends each unit of the block through the run's rules in order. If one rule turns A into
        // B and the next turns B into C D, both A and B map to C D, as they would in separate
        // passes, because no rule in the run looks at neighbours.
        for (unsigned u = 0; u < 0x100; ++u) {
            std::u16string units(1, static_cast<char16_t>(0x1000 + u));
            for (std::size_t r = first; r < end; ++r) {
                const UnitSet& set = rules_[r].plain->window[0];
                std::u16string mapped;
                for (char16_t c : units) {
                    if (!Has(set, c)) {
                        mapped.push_back(c);
                        continue;
                    }
                    for (int item : rules_[r].replacement)
                        mapped.push_back(static_cast<char16_t>(item));
                }
                units = std::move(mapped);
            }
            // Compares the final result only: a unit turned into another and back again needs no
            // change.
            if (units.size() != 1 || units[0] != 0x1000 + u) run.changes.set(u);
            for (char16_t c : units) run.writes.set(c - 0x1000);
            run.to[u] = std::move(units);
        }
        // With more than four changing units the list stays empty, and ApplyUnitRun tests unit by
        // unit against the set.
        if (run.changes.count() <= 4)
            for (unsigned u = 0; u < 0x100; ++u)
                if (run.changes.test(u))
                    run.changeUnits.push_back(static_cast<char16_t>(0x1000 + u));
        runs_[first] = std::move(run);
        first = end;
    }
}

// Does the work of a whole run in one pass. Returns false, with `out` untouched, when the text
// holds no unit that the run changes.
bool RegexRuleSet::ApplyUnitRun(const UnitRun& run, std::u16string_view in, std::u16string& out) {
    auto next = [&](std::size_t from) {
        if (!run.changeUnits.empty()) return FindAny(in.data(), from, in.size(), run.changeUnits);
        while (from < in.size() && !Has(run.changes, in[from])) ++from;
        return from;
    };
    std::size_t i = next(0);
    if (i == in.size()) return false;
    out.clear();
    out.reserve(in.size() + 8);
    std::size_t copied = 0;
    // Copies the unchanged stretch, then the table's entry, which is empty for a deleted unit.
    // With a change at index 2, units 0 and 1 are copied and the next stretch begins at 3.
    for (; i < in.size(); i = next(i + 1)) {
        out.append(in.substr(copied, i - copied));
        out.append(run.to[in[i] - 0x1000]);
        copied = i + 1;
    }
    out.append(in.substr(copied));
    return true;
}

// The general replace-all pass through PCRE2. The result is true after any match, and `out` is
// meaningful only then. `matchData` needs room for every group of the rule.
bool RegexRuleSet::ApplyOne(const Compiled& rule, std::u16string_view in, std::u16string& out,
                            void* matchData) const {
    auto* data = static_cast<pcre2_match_data*>(matchData);
    std::size_t copied = 0; // input before this index is already in `out`
    std::size_t start = 0;
    unsigned options = 0;
    bool changed = false;
    // `start` may equal the length, because a pattern can have an empty match at the very end.
    while (start <= in.size()) {
        // The whole input is passed with an offset instead of a cut view, so a look-behind still
        // sees the units before `start`, as they were before this pass.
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
        StartOutput(out, changed, in.size());
        out.append(in.substr(copied, matchStart - copied));
        for (int item : rule.replacement) {
            if (item >= 0) {
                out.push_back(static_cast<char16_t>(item));
                continue;
            }
            // A group that did not take part is unset (or beyond the count returned): nothing.
            std::size_t group = static_cast<std::size_t>(-item - 1);
            if (group >= static_cast<std::size_t>(rc)) continue;
            std::size_t gs = ov[2 * group], ge = ov[2 * group + 1];
            if (gs == PCRE2_UNSET || ge == PCRE2_UNSET || ge < gs) continue;
            out.append(in.substr(gs, ge - gs));
        }
        copied = matchEnd;
        start = matchEnd;
        // After an empty match the next search begins at the same index. The option against an
        // empty match there keeps it from finding the same one for ever.
        options = matchStart == matchEnd ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    if (changed) out.append(in.substr(copied));
    return changed;
}

std::u16string RegexRuleSet::Apply(std::u16string_view text) const {
    return Run(text, false);
}

// Each line counts as a subject of its own. Run hands a rule one line at a time only where a match
// might reach across a line feed.
std::u16string RegexRuleSet::ApplyLines(std::u16string_view text) const {
    return Run(text, true);
}

// Runs the pattern only on stretches that can hold a match. Whatever the pattern matches or looks
// at is in its alphabet and includes the required unit, so a match lies inside one unbroken
// stretch of alphabet units around that unit. With the required unit at 8 and alphabet units from
// 6 to 11, PCRE2 sees just those six.
bool RegexRuleSet::ApplyRuns(const Compiled& rule, std::u16string_view in, std::u16string& out,
                             void* matchData) const {
    const UnitSet& alphabet = *rule.alphabet;
    const std::vector<char16_t> required{rule.pattern.RequiredUnit()};
    std::u16string run;
    bool changed = false;
    std::size_t copied = 0; // input before this index is already in `out`, once anything changed
    for (std::size_t at = FindAny(in.data(), 0, in.size(), required); at < in.size();) {
        std::size_t begin = at, end = at + 1;
        while (begin > copied && Has(alphabet, in[begin - 1])) --begin;
        while (end < in.size() && Has(alphabet, in[end])) ++end;
        // A stretch without a match is not copied here: `copied` stays behind and the next copy
        // takes it along.
        if (ApplyOne(rule, in.substr(begin, end - begin), run, matchData)) {
            StartOutput(out, changed, in.size());
            out.append(in.substr(copied, begin - copied));
            out.append(run);
            copied = end;
        }
        // The unit at `end` is outside the alphabet, so the search can go on from there without
        // missing a match.
        at = FindAny(in.data(), end, in.size(), required);
    }
    if (changed) out.append(in.substr(copied));
    return changed;
}

bool RegexRuleSet::ApplyEachLine(const Compiled& rule, std::u16string_view in, std::u16string& out,
                                 void* matchData) const {
    std::u16string line;
    bool changed = false;
    std::size_t done = 0; // `out` holds the lines before this index, once anything changed
    // The bound includes the length, so an empty last line is tried too: "a\nb\n" gives lines
    // beginning at 0, 2 and 4.
    for (std::size_t begin = 0; begin <= in.size();) {
        std::size_t end = in.find(u'\n', begin);
        if (end == std::u16string_view::npos) end = in.size();
        if (ApplyOne(rule, in.substr(begin, end - begin), line, matchData)) {
            StartOutput(out, changed, in.size());
            out.append(in.substr(done, begin - done));
            out.append(line);
            // Stops before the line feed, which the next copy carries over, so line ends are kept
            // as they are.
            done = end;
        }
        begin = end + 1;
    }
    if (changed) out.append(in.substr(done));
    return changed;
}

std::u16string RegexRuleSet::Run(std::u16string_view text, bool lines) const {
    thread_local std::unique_ptr<pcre2_match_data, MatchDataDeleter> data;
    thread_local unsigned dataGroups = 0;
    // The match data is shared by all rule sets used on this thread, so it is replaced when a set
    // needs more groups than it was made for. The extra pair holds the whole match.
    if (!data || dataGroups < maxGroups_) {
        data.reset(pcre2_match_data_create(maxGroups_ + 1, nullptr));
        dataGroups = maxGroups_;
    }
    // Myanmar-block units present in the text, counted again after each pass that changed it: a
    // pass that needs a unit the text lacks cannot match and is skipped.
    UnitSet present;
    auto count = [&](std::u16string_view units) {
        // Four words in registers: setting bits of the bitset in memory stalls on each store.
        std::uint64_t w0 = 0, w1 = 0, w2 = 0, w3 = 0;
        for (char16_t c : units) {
            // Each unit sets one bit: U+1031 is position 49, bit 49 of w0, and U+1084 is position
            // 132, bit 4 of w2. Units outside the block add nothing.
            const unsigned k = static_cast<unsigned>(c) - 0x1000u;
            const std::uint64_t bit = k < 0x100 ? std::uint64_t{1} << (k & 63) : 0;
            w0 |= (k >> 6) == 0 ? bit : 0;
            w1 |= (k >> 6) == 1 ? bit : 0;
            w2 |= (k >> 6) == 2 ? bit : 0;
            w3 |= (k >> 6) == 3 ? bit : 0;
        }
        // A bitset takes at most 64 bits from an integer, so the highest word goes in first and is
        // shifted up three times.
        present = UnitSet(w3);
        present <<= 64;
        present |= UnitSet(w2);
        present <<= 64;
        present |= UnitSet(w1);
        present <<= 64;
        present |= UnitSet(w0);
    };
    // 0 means that no unit is known, and units outside the block are not tracked; in both cases
    // the pass has to run.
    auto mayHave = [&](char16_t c) {
        return c == 0 || c < 0x1000 || c >= 0x1100 || present[c - 0x1000];
    };
    count(text);
    std::optional<Counts> counts;
    auto recount = [&](std::u16string_view units) {
        counts.emplace();
        counts->fill(0);
        for (char16_t c : units) {
            const unsigned k = static_cast<unsigned>(c) - 0x1000u;
            if (k < 0x100) ++(*counts)[k];
        }
    };
    // Only the line mode keeps counts. Without them ApplyPlain uses the anchor fixed when the rule
    // was read.
    if (lines) recount(text);
    bool stale = false; // the counts are behind the text: counted again when next needed
    std::u16string current(text);
    std::u16string next;
    // A necessary test, not a sufficient one: the units have to occur somewhere in the text, in
    // any order. `present` may name units that are gone, which costs a useless pass, but must not
    // lack one that is there, or a match would be missed.
    auto mayMatch = [&](const Plain& plain) {
        if ((plain.needs & ~present).any()) return false;
        for (const UnitSet& set : plain.choices)
            if ((set & present).none()) return false;
        return true;
    };
    for (std::size_t index = 0; index < rules_.size(); ++index) {
        if (const std::optional<UnitRun>& run = runs_[index]) {
            // Moves to the run's last rule before any test, so a skipped run is skipped whole:
            // with `end` at 8 the index becomes 7 and the loop goes on at 8.
            index = run->end - 1;
            if ((run->changes & present).none()) continue;
            if (!ApplyUnitRun(*run, current, next)) continue;
            current.swap(next);
            if (!lines) {
                count(current);
                continue;
            }
            // The table pass does not update the counts, so they no longer fit the text.
            stale = true;
            present |= run->writes;
            continue;
        }
        const Compiled& rule = rules_[index];
        if (rule.identity) continue;
        if (rule.plain
                ? !mayMatch(*rule.plain)
                : !mayHave(rule.pattern.FirstUnit()) || !mayHave(rule.pattern.RequiredUnit()))
            continue;
        // Only ApplyPlain reads the counts, so counting again waits for a plain rule that has
        // passed the test above. Several other passes in a row then cost one count.
        if (rule.plain && stale) {
            recount(current);
            stale = false;
        }
        // Plain rules take the window in both modes. The others run on stretches, on the whole
        // block or line by line in line mode; without it the text is one subject and they go
        // straight to ApplyOne.
        const bool changed =
            rule.plain               ? ApplyPlain(rule, current, next, counts ? &*counts : nullptr)
            : lines && rule.alphabet ? ApplyRuns(rule, current, next, data.get())
            : !lines || rule.withinLine ? ApplyOne(rule, current, next, data.get())
                                        : ApplyEachLine(rule, current, next, data.get());
        if (!changed) continue;
        current.swap(next);
        if (!lines) {
            count(current);
            continue;
        }
        // A regular-expression pass tells nothing of what it changed: count again.
        if (!rule.plain) stale = true;
        // Counting a block of lines again after each pass would cost more than it saves: add
        // what the pass wrote (a superset once passes have removed some).
        for (int item : rule.replacement) {
            // Group references are negative and add nothing: they copy units that the text already
            // held.
            const unsigned k = static_cast<unsigned>(item) - 0x1000u;
            if (item >= 0 && k < 0x100) present[k] = true;
        }
    }
    return current;
}

} // namespace lorra_text

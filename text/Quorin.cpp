#include "text/Quorin.h"

#include "text/MyBreak.h"
#include "text/Utf8.h"
#include "text/rules/BreakClasses.h"
#include "text/rules/DisplaySequenceRules.h"
#include "text/rules/ZawgyiDisplayTable.h"

#include <algorithm>
#include <bitset>
#include <span>
#include <vector>

namespace Sorvane {

namespace {

using namespace lorra_text;

bool IsConsonant(char16_t c) {
    return c >= 0x1000 && c <= 0x1021;
}

// Units of the Myanmar block seen in a text, so that a rule whose first unit is absent costs
// nothing.
class Presence {
public:
    explicit Presence(std::u16string_view s) {
        for (char16_t c : s) Add(c);
    }
    void Add(char16_t c) {
        if (c >= 0x1000 && c < 0x1100) seen_.set(c - 0x1000);
    }
    void Add(std::u16string_view s) {
        for (char16_t c : s) Add(c);
    }
    bool Has(char16_t c) const { return c >= 0x1000 && c < 0x1100 && seen_.test(c - 0x1000); }

private:
    std::bitset<0x100> seen_;
};

// Ordinal replace-all, left to right, no overlaps; false when the sequence does not occur.
bool ReplaceAll(std::u16string& s, std::u16string_view from, std::u16string_view to,
                std::u16string& scratch) {
    std::size_t at = s.find(from);
    if (at == std::u16string::npos) return false;
    scratch.clear();
    std::size_t copied = 0;
    while (at != std::u16string::npos) {
        scratch.append(s, copied, at - copied);
        scratch.append(to);
        copied = at + from.size();
        at = s.find(from, copied);
    }
    scratch.append(s, copied);
    s.swap(scratch);
    return true;
}

// Adjacent pairs of Myanmar-block units in a text, hashed: a sequence rule whose first pair is
// absent cannot match, so most rules cost one look-up instead of a search.
class Pairs {
public:
    explicit Pairs(std::u16string_view s) { Rebuild(s); }
    void Rebuild(std::u16string_view s) {
        bits_.reset();
        for (std::size_t i = 1; i < s.size(); ++i) bits_.set(Hash(s[i - 1], s[i]));
    }
    bool MayHave(std::u16string_view seq) const {
        return seq.size() < 2 || bits_.test(Hash(seq[0], seq[1]));
    }

private:
    static std::size_t Hash(char16_t a, char16_t b) {
        return ((static_cast<std::size_t>(a) * 0x9E37u) ^ static_cast<std::size_t>(b)) & 0xFFF;
    }
    std::bitset<0x1000> bits_;
};

void ApplySequenceRules(std::u16string& s, std::span<const SequenceRule> rules,
                        std::u16string& scratch) {
    Pairs pairs(s);
    for (const SequenceRule& rule : rules) {
        if (!pairs.MayHave(rule.from)) continue;
        if (ReplaceAll(s, rule.from, rule.to, scratch)) pairs.Rebuild(s);
    }
}

// The forms step 1 writes for a consonant after a stacker, and for medials together.
bool IsStackedForm(char16_t c) {
    return (c >= 0x1060 && c <= 0x1063) || (c >= 0x1068 && c <= 0x106C) || c == 0x106E ||
           (c >= 0x1070 && c <= 0x1075) || (c >= 0x1077 && c <= 0x107F);
}

bool IsJoinedMedials(char16_t c) {
    return (c >= 0x1081 && c <= 0x1083) || c == 0x1085 || c == 0x108E;
}

// Step 2: after a sign that leaves little room below, the lower vowels take their long forms. A
// stacked consonant and joined medials are such signs: step 1 has already written them in place of
// the stacker and the medials that this step looks for.
void LongLowerVowels(std::u16string& s) {
    bool flag = false;
    for (char16_t& c : s) {
        if (IsStackedForm(c) || IsJoinedMedials(c)) flag = true;
        switch (c) {
        case 0x1025:
        case 0x100A:
        case 0x103B:
        case 0x103C:
        case 0x103D:
        case 0x103E:
        case 0x1039:
            flag = true;
            break;
        default:
            if (IsConsonant(c)) flag = false;
        }
        if (flag) {
            if (c == 0x102F)
                c = 0x1033;
            else if (c == 0x1030)
                c = 0x1034;
        }
    }
}

// Step 3: the dot below moves aside under NA and under lower signs (ha joined with u or uu among
// them: it holds the vowel).
void LoweredDotBelow(std::u16string& s) {
    bool flag = false;
    for (char16_t& c : s) {
        if (IsConsonant(c)) flag = c == 0x1014;
        switch (c) {
        case 0x1080:
        case 0x108D:
        case 0x1090:
        case 0x102F:
        case 0x1030:
        case 0x1014:
        case 0x1085:
        case 0x1092:
        case 0x106F:
            flag = true;
            break;
        default:
            break;
        }
        if (c == 0x1037 && flag) c = 0x1094;
    }
}

// Steps 4 and 6: a sign written before its consonant cluster moves to the cluster's first
// consonant (a consonant after a stacker belongs to the same cluster); with no consonant before
// it, to the start of the run. Each moved sign goes in at that one position, in front of the
// ones moved there before it. One pass: the cluster being read keeps its moved signs apart until
// the next cluster starts, so a long run of signs costs no more than its length.
template <typename IsMoved>
void MoveInFront(std::u16string& s, IsMoved isMoved, std::u16string& out, std::u16string& moved) {
    out.clear();
    out.reserve(s.size());
    moved.clear();
    std::size_t clusterAt = 0;
    auto closeCluster = [&] {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(clusterAt), moved.rbegin(),
                   moved.rend());
        moved.clear();
        clusterAt = out.size();
    };
    bool afterStacker = false;
    for (char16_t c : s) {
        if (IsConsonant(c) && !afterStacker) closeCluster();
        if (c == 0x1039)
            afterStacker = true;
        else if (IsConsonant(c))
            afterStacker = false;
        if (isMoved(c))
            moved.push_back(c);
        else
            out.push_back(c);
    }
    closeCluster();
    s.swap(out);
}

// Step 5: medial RA takes its wide form around a wide consonant; so does the RA that goes with a
// lower sign (U+1085), which has no wide form of its own.
void WideMedialRa(std::u16string& s) {
    bool flag = false;
    for (char16_t& c : s) {
        switch (c) {
        case 0x1000:
        case 0x1003:
        case 0x1006:
        case 0x100F:
        case 0x1010:
        case 0x1011:
        case 0x1018:
        case 0x101C:
        case 0x101E:
        case 0x101F:
            flag = true;
            break;
        default:
            if (IsConsonant(c)) flag = false;
        }
        if ((c == 0x103C || c == 0x1085) && flag) c = 0x1084;
    }
}

// Step 7: the kinzi is drawn on the consonant after it. Two kinzis before one consonant both
// follow it; a kinzi with no consonant after it stays where it was rather than vanishing.
void KinziAfterConsonant(std::u16string& s, std::u16string& out) {
    out.clear();
    out.reserve(s.size());
    std::size_t pending = 0;
    std::size_t pendingAt = 0;
    for (char16_t c : s) {
        if (c == 0x1064) {
            if (pending++ == 0) pendingAt = out.size();
            continue;
        }
        out.push_back(c);
        if (pending > 0 && IsConsonant(c)) {
            out.append(pending, char16_t{0x1064});
            pending = 0;
        }
    }
    if (pending > 0) out.insert(pendingAt, pending, char16_t{0x1064});
    s.swap(out);
}

// Step 8, first: an upper vowel of the kinzi's consonant joins the kinzi even where a medial or a
// lower sign of that consonant stands between them; drawn apart, kinzi and vowel fall on each other
// in one blot.
bool BelowOrBesideTheConsonant(char16_t c) {
    switch (c) {
    case 0x102F:
    case 0x1030:
    case 0x1033:
    case 0x1034:
    case 0x103B:
    case 0x103D:
    case 0x103E:
    case 0x1081:
    case 0x1082:
    case 0x1083:
    case 0x108D:
    case 0x108E:
    case 0x1090:
    case 0x1091:
    case 0x1092:
        return true;
    default:
        return false;
    }
}

void UpperVowelToKinzi(std::u16string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 0x1064) continue;
        std::size_t j = i + 1;
        while (j < s.size() && BelowOrBesideTheConsonant(s[j])) ++j;
        if (j == i + 1 || j == s.size()) continue;
        if (s[j] == 0x102D || s[j] == 0x102E || s[j] == 0x1036) {
            const auto at = s.begin() + static_cast<std::ptrdiff_t>(i + 1);
            std::rotate(at, s.begin() + static_cast<std::ptrdiff_t>(j),
                        s.begin() + static_cast<std::ptrdiff_t>(j + 1));
        }
        i = j - 1;
    }
}

// Step 9: NA followed in its syllable by a lower sign takes the short-legged form (ha joined with
// u or uu is one).
void ShortNa(std::u16string& s) {
    std::ptrdiff_t remembered = -1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (IsConsonant(c)) remembered = c == 0x1014 ? static_cast<std::ptrdiff_t>(i) : -1;
        if (remembered >= 0) {
            switch (c) {
            case 0x102F:
            case 0x1030:
            case 0x103B:
            case 0x1081:
            case 0x1083:
            case 0x1082:
            case 0x103D:
            case 0x108E:
            case 0x103E:
            case 0x1092:
            case 0x106F:
                s[static_cast<std::size_t>(remembered)] = 0x1059;
                remembered = -1;
                break;
            default:
                break;
            }
        }
    }
}

// The display font's own forms, chosen after the steps, in visual order (a medial RA stands before
// its consonant); both paths to the display form end with them. Drawn one code point after another
// these look as the source face's shaping draws the text; the plain forms collide.
//
// A medial RA whose consonant has the vowel U is drawn joined with it, and one whose consonant
// carries a sign above has its top cut away (U+1086-U+108B); drawn apart, the U stands outside the
// RA and the sign above runs into it.
bool SitsAbove(char16_t c) {
    return c == 0x102D || c == 0x102E || c == 0x1032 || c == 0x1035 || (c >= 0x1064 && c <= 0x1067);
}

bool IsLowerMedial(char16_t c) {
    return c == 0x103D || c == 0x103E || c == 0x108D || c == 0x108E || c == 0x1090 || c == 0x1091;
}

// A sign the syllable breaker keeps with the consonant before it.
bool StaysWithItsConsonant(char16_t c) {
    const int cls = MyBreak::classReturner(c);
    return cls == kBreakClosingSign || cls == kBreakAsat || cls == kBreakKinzi;
}

// From `k` back over the signs above a consonant (and the anusvara) to the unit before them.
std::size_t BackOverSignsAbove(const std::u16string& s, std::size_t k) {
    while (k > 0 && (SitsAbove(s[k]) || s[k] == 0x1036)) --k;
    return k;
}

void MedialRaForms(std::u16string& s) {
    constexpr std::size_t none = std::u16string::npos;
    std::vector<bool> joined; // the U units now drawn by their RA
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const char16_t ra = s[i];
        if ((ra != 0x103C && ra != 0x1084 && ra != 0x1085) || !IsConsonant(s[i + 1])) continue;
        // The consonant's signs, with the x the sequence rules put before a lower medial. With a
        // lower medial the source draws the U apart, beside it.
        std::size_t u = none;
        bool above = false, lowerMedial = false;
        std::size_t j = i + 2;
        for (; j < s.size(); ++j) {
            const bool x = s[j] == u'x';
            if (!x && !StaysWithItsConsonant(s[j])) break;
            if (s[j] == 0x1033 && u == none) u = j;
            above = above || SitsAbove(s[j]);
            lowerMedial = lowerMedial || x || IsLowerMedial(s[j]);
        }
        if (lowerMedial) u = none;
        const bool wide = ra == 0x1084;
        if (u != none) {
            s[i] = above ? (wide ? 0x108B : 0x108A) : (wide ? 0x1089 : 0x1088);
            if (joined.empty()) joined.resize(s.size());
            joined[u] = true;
        } else if (above) {
            s[i] = wide ? 0x1087 : 0x1086;
        }
        i = j - 1;
    }
    if (joined.empty()) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < s.size(); ++r)
        if (!joined[r]) s[w++] = s[r];
    s.resize(w);
}

// A dot below that follows a sign taking room of its own below the line (medial YA, the long U
// and UU), with only signs above between them, stands beside that sign as U+1095 and takes room
// (no room past an anusvara: it moves aside as U+1094). One that follows medial HA or NA (an asat
// between them too) moves aside as U+1094; one after medial WA, or after the U joined to a medial
// RA, further aside as U+109C. Drawn under the consonant it falls into the sign or the NA's leg.
bool TakesRoomBelow(char16_t c) {
    return c == 0x103B || (c >= 0x1080 && c <= 0x1083) || c == 0x1033 || c == 0x1034;
}

bool IsDotBelow(char16_t c) {
    return c == 0x1037 || c == 0x1094 || c == 0x1095 || c == 0x109C;
}

// Whether the signs before `i` hold an anusvara, back to what ends them (the consonant, or an
// earlier dot: a text of signs alone is not looked through again for every dot).
bool HasAnusvara(const std::u16string& s, std::size_t i) {
    for (std::size_t k = i; k-- > 0;) {
        if (IsDotBelow(s[k]) || !StaysWithItsConsonant(s[k])) return false;
        if (s[k] == 0x1036) return true;
    }
    return false;
}

bool IsWa(char16_t c) {
    return c == 0x103D || c == 0x108D || c == 0x108E;
}

void DotForms(std::u16string& s) {
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] != 0x1037 && s[i] != 0x1094) continue;
        std::size_t k = BackOverSignsAbove(s, i - 1);
        if (TakesRoomBelow(s[k])) {
            s[i] = HasAnusvara(s, i) ? 0x1094 : 0x1095;
            continue;
        }
        while (k > 0 && s[k] == 0x103A) --k;
        const bool afterJoinedU =
            IsConsonant(s[k]) && k > 0 && s[k - 1] >= 0x1088 && s[k - 1] <= 0x108B;
        if (IsWa(s[k]) || afterJoinedU)
            s[i] = 0x109C;
        else if (IsLowerMedial(s[k]) || (s[i] == 0x1037 && (s[k] == 0x1014 || s[k] == 0x1059)))
            s[i] = 0x1094;
    }
}

bool IsMedialRaForm(char16_t c) {
    return c == 0x103C || (c >= 0x1084 && c <= 0x108B);
}

// Consonants drawn with two bowls.
bool IsWideConsonant(char16_t c) {
    switch (c) {
    case 0x1000:
    case 0x1003:
    case 0x1006:
    case 0x100A:
    case 0x100F:
    case 0x1010:
    case 0x1011:
    case 0x1018:
    case 0x101A:
    case 0x101C:
    case 0x101E:
    case 0x101F:
    case 0x1021:
        return true;
    default:
        return false;
    }
}

// Whether the consonant at `i` carries a sign above.
bool CarriesSignAbove(const std::u16string& s, std::size_t i) {
    for (std::size_t j = i + 1; j < s.size(); ++j) {
        if (s[j] != u'x' && !StaysWithItsConsonant(s[j])) return false;
        if (SitsAbove(s[j]) || s[j] == 0x1036) return true;
    }
    return false;
}

// A medial RA keeps clear of what stands out to the right at the end of the syllable before it:
// after a dot below that moved aside, room (U+1096, drawn empty; U+109D after one further aside)
// goes before the RA; the asat joined to a tall AA takes its whole width (U+1097), as it does
// before a narrow consonant with a sign above (before others, what follows runs under its hook). A
// tall AA after a kinzi stands clear of it (U+109B).
void RoomForNeighbours(std::u16string& s) {
    std::u16string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c == 0x102B && i > 0 && s[i - 1] == 0x1064) c = 0x109B;
        if (i > 0 && out.back() == 0x1057 && (IsConsonant(c) || c == 0x1059) &&
            !IsWideConsonant(c) && CarriesSignAbove(s, i))
            out.back() = 0x1097;
        if (IsMedialRaForm(c) && !out.empty()) {
            std::size_t k = out.size() - 1;
            if (out[k] == 0x103A && k > 0) --k;
            const char16_t before = out[k];
            if (before == 0x1057 && k == out.size() - 1) {
                out[k] = 0x1097;
            } else if (before == 0x109C) {
                out.push_back(0x109D);
            } else if (before == 0x1094) {
                // The dot past an anusvara and the long U stands beside the U before an RA.
                if (k > 0 && TakesRoomBelow(out[BackOverSignsAbove(out, k - 1)]) &&
                    HasAnusvara(out, k))
                    out[k] = 0x1095;
                out.push_back(0x1096);
            }
        }
        out.push_back(c);
    }
    s.swap(out);
}

// The consonant RA makes room for what goes under it: its tail is cut short over a lower vowel or
// medial WA (U+1098; with room on its left for ha joined with a vowel, or uu: U+1099) and runs
// straight down beside medial HA (U+109A).
void ConsonantRaForms(std::u16string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 0x101B) continue;
        bool vowelRoom = false, vowel = false, wa = false, ha = false;
        for (std::size_t j = i + 1; j < s.size() && StaysWithItsConsonant(s[j]); ++j) {
            const char16_t c = s[j];
            vowelRoom = vowelRoom || c == 0x1092 || c == 0x106F || c == 0x1030;
            vowel = vowel || c == 0x102F;
            wa = wa || c == 0x103D || c == 0x108D || c == 0x108E;
            ha = ha || c == 0x103E || c == 0x1090 || c == 0x1091;
        }
        if (vowelRoom)
            s[i] = 0x1099;
        else if (vowel || wa)
            s[i] = 0x1098;
        else if (ha)
            s[i] = 0x109A;
    }
}

// Zawgyi text writes some signs apart that the display font draws joined or long; in the display
// form from the table: a short lower vowel after medial YA, WA or HA or a stacked consonant takes
// its long form (as step 2 does from Unicode), medial HA then joins a long U or UU (Zawgyi's U+1089
// comes out of the table as HA twice and the long UU), and medial YA joins the WA or HA after it.
void ZawgyiForms(std::u16string& s) {
    // Ha joined with u after medial YA is YA and HA joined, with the long U; under a medial RA it
    // is the small HA with the long U beside it, as from Unicode.
    std::vector<bool> uAfter; // the small HAs that a long U now follows
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == 0x1080) {
            std::size_t j = i + 1;
            while (j < s.size() && (SitsAbove(s[j]) || s[j] == 0x1036)) ++j;
            if (j < s.size() && s[j] == 0x1092) {
                s[i] = 0x1082;
                s[j] = 0x1033;
            }
        } else if ((s[i] == 0x1084 || s[i] == 0x1085) && IsConsonant(s[i + 1])) {
            for (std::size_t j = i + 2; j < s.size() && StaysWithItsConsonant(s[j]); ++j) {
                if (s[j] != 0x1092) continue;
                s[j] = 0x1091;
                if (uAfter.empty()) uAfter.resize(s.size());
                uAfter[j] = true;
            }
        }
    }
    if (!uAfter.empty()) {
        std::u16string out;
        out.reserve(s.size() + 4);
        for (std::size_t i = 0; i < s.size(); ++i) {
            out.push_back(s[i]);
            if (uAfter[i]) out.push_back(0x1033);
        }
        s.swap(out);
    }
    auto leavesLittleRoom = [](char16_t c) {
        return (c >= 0x1080 && c <= 0x1083) || c == 0x108D || c == 0x108E || c == 0x1090 ||
               c == 0x1091 || c == 0x1093 || IsStackedForm(c);
    };
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] != 0x102F && s[i] != 0x1030) continue;
        if (leavesLittleRoom(s[BackOverSignsAbove(s, i - 1)]))
            s[i] = s[i] == 0x102F ? 0x1033 : 0x1034;
    }
    std::size_t w = 0;
    for (std::size_t r = 0; r < s.size(); ++r) {
        const char16_t c = s[r];
        const char16_t next = r + 1 < s.size() ? s[r + 1] : 0;
        if (c == 0x1090 && next == 0x1090) continue; // HA twice: once is enough
        if (c == 0x1090 && (next == 0x1033 || next == 0x1034)) {
            s[w++] = next == 0x1033 ? 0x1092 : 0x106F;
            ++r;
        } else if (c == 0x1080 && (next == 0x108D || next == 0x1090 || next == 0x108E)) {
            s[w++] = next == 0x108D ? 0x1081 : next == 0x1090 ? 0x1082 : 0x1083;
            ++r;
        } else {
            s[w++] = c;
        }
    }
    s.resize(w);
}

void DisplayFontForms(std::u16string& s) {
    // A pass whose trigger units are absent would change nothing: skip it.
    const Presence has(s);
    const bool medialRa = has.Has(0x103C) || has.Has(0x1084) || has.Has(0x1085);
    if (medialRa) MedialRaForms(s);
    if (has.Has(0x1037) || has.Has(0x1094)) DotForms(s);
    if (medialRa || has.Has(0x1057) || (has.Has(0x1064) && has.Has(0x102B))) RoomForNeighbours(s);
    if (has.Has(0x101B)) ConsonantRaForms(s);
}

// The display font's own forms back to those of the Zawgyi table, before the reverse look-up: the
// room goes, the RA forms become the plain RA again with the U after the consonant (and after a
// vowel sign i or ii on it, as Zawgyi writes it), ha joined with uu the table's form of Zawgyi's
// U+1089.
std::u16string ToTableForms(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        switch (c) {
        case 0x1096:
        case 0x109D:
            break;
        case 0x109C:
            out.push_back(0x1094);
            break;
        case 0x1097:
            out.push_back(0x1057);
            break;
        case 0x109B:
            out.push_back(0x102B);
            break;
        case 0x1098:
        case 0x1099:
        case 0x109A:
            out.push_back(0x101B);
            break;
        case 0x106F:
            out.append(u"\u1090\u1090\u1034");
            break;
        case 0x1086:
        case 0x1087:
            out.push_back(c == 0x1087 ? 0x1084 : 0x1085);
            break;
        case 0x1088:
        case 0x1089:
        case 0x108A:
        case 0x108B: {
            out.push_back(c == 0x1089 || c == 0x108B ? 0x1084 : 0x1085);
            if (i + 1 < s.size() && IsConsonant(s[i + 1])) {
                out.push_back(s[++i]);
                while (i + 1 < s.size() && (s[i + 1] == 0x102D || s[i + 1] == 0x102E))
                    out.push_back(s[++i]);
            }
            out.push_back(0x1033);
            break;
        }
        default:
            out.push_back(c);
        }
    }
    return out;
}

// Table look-up in one left-to-right pass: at each position the longest matching entry wins, a
// tie going to `preferHigh` ? the higher : the lower index; what one entry produced is never
// looked up again. Replacing entry after entry over the whole text instead would feed entries'
// output to other entries (Zawgyi U+108B would end as the stacked CA U+1068, and the NA + asat +
// dot entry would never be reached because the asat entry runs first).
class TableLookup {
public:
    TableLookup(const std::u16string_view (&from)[62], const std::u16string_view (&to)[62],
                bool preferHigh)
        : to_(to) {
        for (int k = 0; k < 62; ++k) byFirst_[from[k].front() & 0xFF].push_back(k);
        for (auto& list : byFirst_) {
            std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
                if (from[a].size() != from[b].size()) return from[a].size() > from[b].size();
                return preferHigh ? a > b : a < b;
            });
        }
        from_ = from;
    }

    std::u16string Apply(std::u16string_view s) const {
        std::u16string out;
        out.reserve(s.size() + s.size() / 4);
        std::size_t i = 0;
        while (i < s.size()) {
            char16_t c = s[i];
            bool done = false;
            if (c >= 0x1000 && c < 0x10A0) {
                for (int k : byFirst_[c & 0xFF]) {
                    std::u16string_view key = from_[k];
                    if (s.substr(i, key.size()) == key) {
                        out.append(to_[k]);
                        i += key.size();
                        done = true;
                        break;
                    }
                }
            }
            if (!done) out.push_back(s[i++]);
        }
        return out;
    }

private:
    const std::u16string_view* from_ = nullptr;
    const std::u16string_view* to_;
    std::array<std::vector<int>, 256> byFirst_; // keyed by the low byte of the first unit
};

const TableLookup& ZawgyiToDisplay() {
    static const TableLookup lookup(kZawgyiForms, kDisplayForms, true);
    return lookup;
}

const TableLookup& DisplayToZawgyi() {
    static const TableLookup lookup(kDisplayForms, kZawgyiForms, false);
    return lookup;
}

// A Myanmar letter or sign. Anything else (Latin, spaces, the block's digits, punctuation and
// symbols, the zero-width space, device-form units) ends a cluster: no sign moves or changes
// shape across it.
bool IsLetterOrSign(char16_t c) {
    return (c >= 0x1000 && c <= 0x103F) || (c >= 0x1050 && c <= 0x108F) ||
           (c >= 0x109A && c <= 0x109D);
}

// What steps 4 and 6 move in front (lambdas, so that each step's test is inlined).
constexpr auto IsVowelE = [](char16_t c) { return c == 0x1031; };
// Every form of the medial RA goes in front, the one a lower sign follows (U+1085) too.
constexpr auto IsMedialRa = [](char16_t c) { return c == 0x103C || c == 0x1084 || c == 0x1085; };

// Buffers reused from one run of a text to the next.
struct Scratch {
    std::u16string out;
    std::u16string moved;
};

// The display steps over one run of Myanmar letters and signs.
void ShapeRun(std::u16string& s, Scratch& scratch) {
    ApplySequenceRules(s, kDisplaySequenceRules, scratch.out);
    // A step whose trigger units are absent would copy the text unchanged: skip it.
    Presence has(s);
    if (has.Has(0x102F) || has.Has(0x1030)) {
        LongLowerVowels(s);
        has.Add(u"\u1033\u1034");
    }
    if (has.Has(0x1037)) LoweredDotBelow(s);
    if (has.Has(0x1031)) MoveInFront(s, IsVowelE, scratch.out, scratch.moved);
    if (has.Has(0x103C) || has.Has(0x1085)) WideMedialRa(s);
    if (has.Has(0x103C) || has.Has(0x1084) || has.Has(0x1085))
        MoveInFront(s, IsMedialRa, scratch.out, scratch.moved);
    if (has.Has(0x1064)) {
        KinziAfterConsonant(s, scratch.out);
        UpperVowelToKinzi(s);
        ApplySequenceRules(s, kDisplayLigatureRules, scratch.out);
    } else if (has.Has(0x102D) && has.Has(0x1036)) {
        ApplySequenceRules(s, kDisplayLigatureRules, scratch.out);
    }
    if (has.Has(0x1014)) ShortNa(s);
    DisplayFontForms(s);
}

std::string ViaUtf16(std::string_view text, std::u16string (*f)(std::u16string_view)) {
    return Utf8::FromUtf16(f(std::u16string_view(Utf8::ToUtf16(text))));
}

} // namespace

const std::array<std::u16string_view, 62> Quorin::zawgi = [] {
    std::array<std::u16string_view, 62> t;
    std::copy(std::begin(kZawgyiForms), std::end(kZawgyiForms), t.begin());
    return t;
}();

const std::array<std::u16string_view, 62> Quorin::xp = [] {
    std::array<std::u16string_view, 62> t;
    std::copy(std::begin(kDisplayForms), std::end(kDisplayForms), t.begin());
    return t;
}();

std::u16string Quorin::Uni2XP(std::u16string_view str) {
    std::u16string out;
    out.reserve(str.size() + str.size() / 8);
    std::u16string run;
    Scratch scratch;
    std::size_t i = 0;
    while (i < str.size()) {
        std::size_t j = i;
        while (j < str.size() && !IsLetterOrSign(str[j])) ++j;
        out.append(str.substr(i, j - i));
        i = j;
        while (j < str.size() && IsLetterOrSign(str[j])) ++j;
        if (j == i) continue;
        run.assign(str.substr(i, j - i));
        ShapeRun(run, scratch);
        out.append(run);
        i = j;
    }
    return out;
}

std::u16string Quorin::ZG2XP(std::u16string_view s) {
    std::u16string out = ZawgyiToDisplay().Apply(s);
    ZawgyiForms(out);
    DisplayFontForms(out);
    return out;
}

std::u16string Quorin::XP2ZG(std::u16string_view s) {
    return DisplayToZawgyi().Apply(ToTableForms(s));
}

std::u16string Quorin::ShiftCodes(std::u16string_view s) {
    std::u16string out(s);
    for (char16_t& c : out) {
        if (c >= 0x1000 && c <= 0x109F) c = static_cast<char16_t>(c - 0x3000);
    }
    return out;
}

std::u16string Quorin::processText(std::u16string_view text, int EncodedText, bool SamsungSafe,
                                   bool SyllabelBreak) {
    std::u16string s;
    if (EncodedText == TEXT_UNICODE)
        s = Uni2XP(text);
    else if (EncodedText == TEXT_ZAWGYI)
        s = ZG2XP(text);
    else
        s = std::u16string(text);
    if (SyllabelBreak) s = MyBreak::parser(std::u16string_view(s));
    if (SamsungSafe) {
        for (char16_t& c : s)
            if (c >= 0x1000 && c <= 0x109F) c = static_cast<char16_t>(c - 0x3000);
    }
    return s;
}

std::string Quorin::processText(std::string_view text, int EncodedText, bool SamsungSafe,
                                bool SyllabelBreak) {
    return Utf8::FromUtf16(processText(std::u16string_view(Utf8::ToUtf16(text)), EncodedText,
                                       SamsungSafe, SyllabelBreak));
}

std::string Quorin::Uni2XP(std::string_view str) {
    return ViaUtf16(str, &Quorin::Uni2XP);
}
std::string Quorin::ZG2XP(std::string_view s) {
    return ViaUtf16(s, &Quorin::ZG2XP);
}
std::string Quorin::XP2ZG(std::string_view s) {
    return ViaUtf16(s, &Quorin::XP2ZG);
}
std::string Quorin::ShiftCodes(std::string_view s) {
    return ViaUtf16(s, &Quorin::ShiftCodes);
}

} // namespace Sorvane

#include "text/MyBreak.h"

#include "text/Utf8.h"
#include "text/rules/BreakClasses.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Sorvane {

namespace {

using namespace lorra_text;

constexpr char16_t ZW = 0x200B;
constexpr char16_t JN = 0x200D;

// Classes of U+1000-U+109F, computed from the lists at compile time.
constexpr std::array<std::uint8_t, 0xA0> kMyanmarClasses = [] {
    std::array<std::uint8_t, 0xA0> table{};
    for (auto& c : table) c = static_cast<std::uint8_t>(kBreakOther);
    // Walk the lists backwards so the first list holding a unit has the last word.
    for (std::size_t i = std::size(kBreakRanges); i-- > 0;) {
        const BreakRange& r = kBreakRanges[i];
        for (char32_t c = r.first; c <= r.last; ++c) {
            if (c >= 0x1000 && c < 0x10A0)
                table[c - 0x1000] = static_cast<std::uint8_t>(r.breakClass);
        }
    }
    return table;
}();

int OutsideClass(char16_t ch) {
    for (const BreakRange& r : kBreakRanges) {
        if (ch >= r.first && ch <= r.last) return r.breakClass;
    }
    return kBreakOther;
}

// The output under construction. Only units the parser inserted itself are ever overwritten or
// removed; the input's own units, a U+200B among them, always come through. When the input holds
// no U+200B or U+200D every one in the output is the parser's, and no flags are kept.
template <bool InputHasMarks>
class Builder {
public:
    explicit Builder(std::size_t reserve) {
        b_.reserve(reserve * 2);
        if constexpr (InputHasMarks) inserted_.reserve(reserve * 2);
    }

    std::ptrdiff_t n() const { return static_cast<std::ptrdiff_t>(b_.size()); }

    int Class(std::ptrdiff_t k) const {
        if (k < 0 || k >= n()) return -1;
        if (Inserted(k)) return kBreakOther;
        return MyBreak::classReturner(b_[k]);
    }

    bool IsBreak(std::ptrdiff_t k) const { return k >= 0 && k < n() && b_[k] == ZW && Inserted(k); }

    void Append(char16_t u) {
        b_.push_back(u);
        if constexpr (InputHasMarks) inserted_.push_back(0);
    }

    void AppendBreak() {
        b_.push_back(ZW);
        if constexpr (InputHasMarks) inserted_.push_back(1);
    }

    void MakeJoiner(std::ptrdiff_t k) { b_[k] = JN; }

    // The unit takes the place of the break just before it, or follows when there is none.
    void Place(char16_t u) {
        if (IsBreak(n() - 1)) {
            b_.back() = u;
            if constexpr (InputHasMarks) inserted_.back() = 0;
        } else {
            Append(u);
        }
    }

    // Output ends in consonant + break: the break before that consonant's syllable (in front of
    // any signs written before it, such as vowel sign E) goes, so consonant and u close the
    // previous syllable; then u, then a break.
    void JoinLastConsonant(char16_t u) {
        std::ptrdiff_t start = n() - 2;
        while (start - 1 >= 0 && Class(start - 1) == kBreakPrefix) --start;
        if (IsBreak(start - 1)) {
            b_.erase(b_.begin() + (start - 1));
            if constexpr (InputHasMarks) inserted_.erase(inserted_.begin() + (start - 1));
        }
        Place(u);
        AppendBreak();
    }

    std::u16string Take() { return std::move(b_); }

private:
    bool Inserted(std::ptrdiff_t k) const {
        if constexpr (InputHasMarks)
            return inserted_[static_cast<std::size_t>(k)] != 0;
        else
            return b_[static_cast<std::size_t>(k)] == ZW || b_[static_cast<std::size_t>(k)] == JN;
    }

    std::u16string b_;
    std::vector<std::uint8_t> inserted_;
};

template <bool InputHasMarks>
std::u16string Parse(std::u16string_view s) {
    Builder<InputHasMarks> out(s.size());
    // A sign that closes a syllable: joined to the consonant that was just broken off, or put in
    // place of the last break and followed by a new one.
    auto closeSyllable = [&out](char16_t u, std::ptrdiff_t n) {
        if (out.IsBreak(n - 1) && out.Class(n - 2) == kBreakSyllableStart) {
            out.JoinLastConsonant(u);
        } else {
            out.Place(u);
            out.AppendBreak();
        }
    };

    for (char16_t u : s) {
        const std::ptrdiff_t n = out.n();
        int cls = MyBreak::classReturner(u);
        // A closing sign from outside the Myanmar block (the closing parenthesis) joins a break
        // the parser has just made but never makes one: Latin text, and a device form broken
        // again, stay as they are.
        if (cls == kBreakClosingSign && (u < 0x1000 || u >= 0x10A0) && !out.IsBreak(n - 1))
            cls = kBreakOther;
        switch (cls) {
        case kBreakSyllableStart:
            out.Append(u);
            out.AppendBreak();
            break;
        case kBreakClosingSign:
            out.Place(u);
            out.AppendBreak();
            break;
        case kBreakPrefix:
            out.Append(u);
            break;
        case kBreakAsat:
            if (out.Class(n - 4) == kBreakKinzi && out.IsBreak(n - 3) && out.IsBreak(n - 1)) {
                // Consonant + asat right after a kinzi syllable: joined to it, not broken off.
                out.MakeJoiner(n - 3);
                out.Place(u);
                out.AppendBreak();
            } else {
                closeSyllable(u, n);
            }
            break;
        case kBreakStacker:
        case kBreakKinzi:
            if (out.Class(n - 3) == kBreakClosingSign &&
                (out.Class(n - 4) == kBreakPrefix || out.IsBreak(n - 4))) {
                if (out.Class(n - 4) == kBreakPrefix) {
                    if (out.IsBreak(n - 5)) out.MakeJoiner(n - 5);
                } else {
                    out.MakeJoiner(n - 4);
                }
                out.Place(u);
                out.AppendBreak();
            } else {
                closeSyllable(u, n);
            }
            break;
        default:
            out.Append(u);
            break;
        }
    }
    return out.Take();
}

} // namespace

int MyBreak::classReturner(char16_t ch) {
    if (ch >= 0x1000 && ch < 0x10A0) return kMyanmarClasses[ch - 0x1000];
    return OutsideClass(ch);
}

std::u16string MyBreak::parser(std::u16string_view s) {
    const bool hasMarks = s.find_first_of(u"\u200B\u200D") != std::u16string_view::npos;
    return hasMarks ? Parse<true>(s) : Parse<false>(s);
}

std::string MyBreak::parser(std::string_view s) {
    return Utf8::FromUtf16(parser(std::u16string_view(Utf8::ToUtf16(s))));
}

} // namespace Sorvane

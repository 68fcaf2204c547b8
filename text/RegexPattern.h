#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lorra_text {

// One regular expression in the rule tables' syntax, compiled once with PCRE2 (16-bit code units,
// no options, JIT when available). Matching never changes it, so one instance may serve every
// thread; each search brings its own match data.
class RegexPattern {
public:
    // Throws std::runtime_error with `what` ("Unicode to Zawgyi rule 37") when it does not compile.
    RegexPattern(std::string_view pattern, const std::string& what);
    ~RegexPattern();
    RegexPattern(RegexPattern&& other) noexcept;
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;
    RegexPattern& operator=(RegexPattern&&) = delete;

    // The tables write a code unit as \uXXXX; the library spells it \x{XXXX}. This is the only
    // place that knows.
    static std::string TranslatePattern(std::string_view pattern);

    bool Search(std::u16string_view text) const;

    // Number of capturing groups.
    unsigned Groups() const { return groups_; }

    // A code unit that every match must start with, and one that every match (or its look-around)
    // must contain somewhere in the text; 0 when the library knows none. A text without them
    // cannot match, which lets a pass be skipped without a search.
    char16_t FirstUnit() const { return first_; }
    char16_t RequiredUnit() const { return required_; }
    // The fewest code units any match has.
    unsigned MinLength() const { return minLength_; }

    // Low-level search used by the rule passes: returns the library's result code and fills
    // `matchData` (a pcre2_match_data_16*).
    int Match(std::u16string_view subject, std::size_t start, unsigned options,
              void* matchData) const;

private:
    void* code_ = nullptr; // pcre2_code_16*
    unsigned groups_ = 0;
    bool jit_ = false;
    char16_t first_ = 0;
    char16_t required_ = 0;
    unsigned minLength_ = 0;
};

} // namespace lorra_text

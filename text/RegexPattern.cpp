/*
 * Compiles one pattern with PCRE2 for 16-bit text and runs searches with it. The constructor
 * rewrites the pattern's escapes, compiles it, tries the JIT and asks the library for facts that
 * let a caller rule out a text without a search. Match is the raw call and works on match data the
 * caller owns; Search answers yes or no with match data of its own, one per thread. The compiled
 * code has one owner at a time, which frees it.
 */
#include "text/RegexPattern.h"

// Has to come before pcre2.h, which uses it to map the unsuffixed names to the 16-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace lorra_text {

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

std::string RegexPattern::TranslatePattern(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 8);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 'u' && i + 5 < pattern.size() && IsHex(pattern[i + 2]) &&
                IsHex(pattern[i + 3]) && IsHex(pattern[i + 4]) && IsHex(pattern[i + 5])) {
                out += "\\x{";
                out.append(pattern.substr(i + 2, 4));
                out += '}';
                i += 5;
                continue;
            }
            // Any other escape is the library's own; copy it whole so "\\u" stays literal.
            out += c;
            out += pattern[++i];
            continue;
        }
        out += c;
    }
    return out;
}

RegexPattern::RegexPattern(std::string_view pattern, const std::string& what) {
    std::string translated = TranslatePattern(pattern);
    std::u16string wide(translated.begin(), translated.end());
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(wide.data()), wide.size(), 0,
                                     &error, &offset, nullptr);
    if (code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, 256);
        std::string text;
        for (const PCRE2_UCHAR* p = message; *p != 0; ++p) text += static_cast<char>(*p);
        throw std::runtime_error(what + " does not compile at offset " + std::to_string(offset) +
                                 ": " + text);
    }
    code_ = code;
    // A failed JIT compile is no error: Match then uses the interpreter.
    jit_ = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    uint32_t count = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
    groups_ = count;
    uint32_t type = 0, unit = 0;
    // Type 1 means that the library knows a fixed unit; otherwise the field stays 0.
    if (pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &type) == 0 && type == 1 &&
        pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &unit) == 0)
        first_ = static_cast<char16_t>(unit);
    if (pcre2_pattern_info(code, PCRE2_INFO_LASTCODETYPE, &type) == 0 && type == 1 &&
        pcre2_pattern_info(code, PCRE2_INFO_LASTCODEUNIT, &unit) == 0)
        required_ = static_cast<char16_t>(unit);
    uint32_t minLength = 0;
    if (pcre2_pattern_info(code, PCRE2_INFO_MINLENGTH, &minLength) == 0) minLength_ = minLength;
}

RegexPattern::~RegexPattern() {
    if (code_ != nullptr) pcre2_code_free(static_cast<pcre2_code*>(code_));
}

RegexPattern::RegexPattern(RegexPattern&& other) noexcept
    : code_(other.code_), groups_(other.groups_), jit_(other.jit_), first_(other.first_),
      required_(other.required_), minLength_(other.minLength_) {
    // Leaves the moved-from object nothing to free, so the code is freed once.
    other.code_ = nullptr;
}

int RegexPattern::Match(std::u16string_view subject, std::size_t start, unsigned options,
                        void* matchData) const {
    auto* code = static_cast<const pcre2_code*>(code_);
    auto* data = static_cast<pcre2_match_data*>(matchData);
    auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    // An empty view may have no storage; the library wants a valid pointer even for length 0.
    static const char16_t empty = 0;
    if (subject.empty()) text = reinterpret_cast<PCRE2_SPTR>(&empty);
    if (jit_) return pcre2_jit_match(code, text, subject.size(), start, options, data, nullptr);
    return pcre2_match(code, text, subject.size(), start, options, data, nullptr);
}

bool RegexPattern::Search(std::u16string_view text) const {
    struct Deleter {
        void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
    };
    // One pair is enough for a yes or no: when a pattern has groups that do not fit, the result
    // code is 0, which still means a match.
    thread_local std::unique_ptr<pcre2_match_data, Deleter> data(
        pcre2_match_data_create(1, nullptr));
    int rc = Match(text, 0, 0, data.get());
    if (rc >= 0 || rc == PCRE2_ERROR_NOMATCH) return rc >= 0;
    throw std::runtime_error("pattern search failed with code " + std::to_string(rc));
}

} // namespace lorra_text

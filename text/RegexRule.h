#pragma once

namespace lorra_text {

// One replace-all pass: the pattern as written in the rule tables (\uXXXX for a code unit) and
// the replacement as code points and group references ("U+1031 $1 $2", "" for nothing).
struct RegexRule {
    int number;
    const char* pattern;
    const char* replacement;
};

} // namespace lorra_text

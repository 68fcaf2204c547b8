#pragma once

#include "text/RegexPattern.h"
#include "text/RegexRule.h"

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

    std::size_t size() const { return rules_.size(); }

private:
    // A replacement item: a code unit, or a group reference stored as -(group number) - 1.
    struct Compiled {
        int number;
        RegexPattern pattern;
        std::vector<int> replacement;
    };

    bool ApplyOne(const Compiled& rule, std::u16string_view in, std::u16string& out,
                  void* matchData) const;

    std::vector<Compiled> rules_;
    unsigned maxGroups_ = 0;
};

} // namespace lorra_text

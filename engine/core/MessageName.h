#pragma once
// The name of a handler, a message, a named step or an event of the Messenger. The constructor is
// explicit, so code passes a name declared once in a table (the *Messages.h and *Events.h files
// of each layer) and a misspelt name does not compile; scripts/check-message-names keeps
// literals to those tables.

#include <string>
#include <string_view>

namespace engine {

class MessageName {
public:
    // No name: a widget with it sends nothing.
    constexpr MessageName() = default;
    constexpr explicit MessageName(std::string_view name) : name_(name) {}

    constexpr std::string_view view() const { return name_; }
    std::string str() const { return std::string(name_); }
    constexpr bool empty() const { return name_.empty(); }

    friend constexpr bool operator==(MessageName a, MessageName b) { return a.name_ == b.name_; }

private:
    std::string_view name_;
};

} // namespace engine

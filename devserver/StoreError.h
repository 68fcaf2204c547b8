#pragma once
// A refusal the server reports in the reply envelope: an envelope code and a message for people.

#include <stdexcept>
#include <string>

namespace devserver {

class StoreError : public std::runtime_error {
public:
    StoreError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

} // namespace devserver

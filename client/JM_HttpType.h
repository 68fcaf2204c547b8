#pragma once
// The request methods a connector call can mean; POST carries the others over the wire.

#include <cstdint>
#include <string_view>

enum class JM_HttpType : int32_t { GET = 0, POST = 1, PUT = 2, DELETE = 3 };

constexpr std::string_view JM_HttpTypeName(JM_HttpType type) {
    switch (type) {
    case JM_HttpType::GET:
        return "GET";
    case JM_HttpType::POST:
        return "POST";
    case JM_HttpType::PUT:
        return "PUT";
    case JM_HttpType::DELETE:
        return "DELETE";
    }
    return "GET";
}

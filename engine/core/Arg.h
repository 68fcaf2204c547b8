#pragma once
// The single optional argument of a named handler or event, with numeric conversions between
// int, float, double and bool so that a sender's 1 reaches a handler that takes 1.0f.

#include <any>
#include <optional>
#include <string>
#include <type_traits>

namespace engine {

using Arg = std::any;

template <class T>
std::optional<T> ArgAs(const Arg& arg) {
    if (const T* exact = std::any_cast<T>(&arg)) return *exact;
    if constexpr (std::is_arithmetic_v<T>) {
        if (const int* v = std::any_cast<int>(&arg)) return static_cast<T>(*v);
        if (const float* v = std::any_cast<float>(&arg)) return static_cast<T>(*v);
        if (const double* v = std::any_cast<double>(&arg)) return static_cast<T>(*v);
        if (const long* v = std::any_cast<long>(&arg)) return static_cast<T>(*v);
        if (const long long* v = std::any_cast<long long>(&arg)) return static_cast<T>(*v);
        if (const bool* v = std::any_cast<bool>(&arg)) return static_cast<T>(*v);
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (const char* const* v = std::any_cast<const char*>(&arg)) return std::string(*v);
    }
    return std::nullopt;
}

} // namespace engine

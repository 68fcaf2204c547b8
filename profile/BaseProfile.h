#pragma once
// Typed values over the preference store: texts, integers, floats, booleans, 3-vectors and
// arrays encoded as texts. Every write is on disk when it returns.

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class BaseProfile {
public:
    using Vector3 = engine::Vector3;

    static std::string GetStringValue(std::string_view key);
    static int32_t GetIntValue(std::string_view key);
    static float GetFloatValue(std::string_view key);
    static bool GetBoolValue(std::string_view key);
    static Vector3 GetVector3Value(std::string_view key);

    static void SetStringValue(std::string_view key, std::string_view value);
    static void SetIntValue(std::string_view key, int32_t value);
    static void SetFloatValue(std::string_view key, float value);
    static void SetBoolValue(std::string_view key, bool value);
    static void SetVector3Value(std::string_view key, const Vector3& value);

    static void AddIntValue(std::string_view key, int32_t amount);
    static void AddFloatValue(std::string_view key, float amount);

    // Whole arrays. An empty array writes nothing; a missing key reads as an empty array.
    static void SetStringArrayValue(std::string_view key, const std::vector<std::string>& values);
    static void SetIntArrayValue(std::string_view key, const std::vector<int32_t>& values);
    static void SetFloatArrayValue(std::string_view key, const std::vector<float>& values);
    static void SetBoolArrayValue(std::string_view key, const std::vector<bool>& values);
    static std::vector<std::string> GetStringArrayValue(std::string_view key);
    static std::vector<int32_t> GetIntArrayValue(std::string_view key);
    static std::vector<float> GetFloatArrayValue(std::string_view key);
    static std::vector<bool> GetBoolArrayValue(std::string_view key);

    // One element. A missing key gets a default array written (10 texts, 50 numbers or flags)
    // and reads as empty, 0 or false. An index outside the array reads the same, with a warning.
    static std::string GetStringArrayIndex(std::string_view key, int index);
    static int32_t GetIntArrayIndex(std::string_view key, int index);
    static float GetFloatArrayIndex(std::string_view key, int index);
    static bool GetBoolArrayIndex(std::string_view key, int index);

    // Read-modify-write of one element; an index outside the stored array changes nothing and
    // logs a warning.
    static void SetStringArrayValueWithIndex(std::string_view key, int index,
                                             std::string_view value);
    // Adds `amount` to the element (it is increased, not replaced).
    static void SetIntArrayValueWithIndex(std::string_view key, int index, int32_t amount);
    // −1 sets the element to 0; any other amount is added.
    static void AddToIntArrayValueWithIndex(std::string_view key, int index, int32_t amount);
    // −1 sets the element to 0; any other amount replaces it.
    static void SetFloatArrayValueWithIndex(std::string_view key, int index, int32_t amount);
    // −1 sets the element to 0; any other amount is added.
    static void AddToFloatArrayValueWithIndex(std::string_view key, int index, int32_t amount);

    static bool HasKey(std::string_view key);

protected:
    // Erases every key, whoever wrote it.
    static void DeleteAllValues();
};

/*
 * Reads and writes typed values and arrays under string keys in the default preference store. A
 * bool is kept as the integer 0 or 1, while an array or a Vector3 is kept as one text, its
 * elements joined by '|' or, for strings, by line feeds. Nothing is cached here: a change to one
 * element reads the whole array, alters it and writes the whole text back. The indexed getters
 * create a default array under a missing key, whereas the indexed setters change nothing unless
 * the array is already there.
 */
#include "profile/BaseProfile.h"

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"

#include <charconv>

namespace {

engine::PreferenceStore& store() {
    return engine::PreferenceStore::Default();
}

// Integer sums wrap as 32-bit values rather than overflow.
int32_t wrappingAdd(int32_t a, int32_t b) {
    // Unsigned arithmetic wraps by definition where signed overflow is undefined: 2147483647 + 1
    // gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Gives one piece more than there are separators, so "1||3" has an empty middle piece and an empty
// text yields one empty piece. The pieces are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    for (;;) {
        size_t at = text.find(separator);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return out;
}

// The separator goes between elements only, so {1, 2, 3} becomes "1|2|3" and split finds the same
// three pieces. None of the formats used here can produce a '|'.
template <typename T, typename Format>
std::string join(const std::vector<T>& values, Format format) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out.push_back('|');
        out += format(values[i]);
    }
    return out;
}

// The shortest decimal text that reads back as the same float.
std::string floatText(float value) {
    // The shortest form of a float fits easily in 32 characters, so the error code is not checked.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// A piece that is no number (written by hand or by an older build) reads as 0.
int32_t parseInt(std::string_view piece) {
    int32_t value = 0;
    // from_chars takes a minus sign but no plus sign, so a leading plus is removed first.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Digits followed by other text still count, so "12ab" reads as 12. A number too large for 32
    // bits is an error and reads as 0.
    return ec == std::errc() ? value : 0;
}

// Follows parseInt, except that a leading plus is not accepted: "+1.5" reads as 0. from_chars
// ignores the locale, so the decimal separator is always a point.
float parseFloat(std::string_view piece) {
    float value = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return ec == std::errc() ? value : 0.0f;
}

// Setting bit 0x20 turns an upper-case letter into its lower-case form, so "True", as
// SetBoolArrayValue writes it, and "TRUE" both match. Other texts, "1" among them, read as false.
bool parseBool(std::string_view piece) {
    if (piece.size() != 4) return false;
    const char* t = "true";
    for (size_t i = 0; i < 4; ++i)
        if ((piece[i] | 0x20) != t[i]) return false;
    return true;
}

// Number arrays: an empty stored text holds no element.
template <typename T, typename Parse>
std::vector<T> readArray(std::string_view key, Parse parse) {
    std::string text = store().GetString(key);
    std::vector<T> out;
    // split would return one empty piece here, which would read as an array holding a single 0 or
    // false.
    if (text.empty()) return out;
    for (std::string_view piece : split(text, '|')) out.push_back(parse(piece));
    return out;
}

// Guards each element access by index. An index of 10 into 10 elements is refused with a warning,
// and the caller then returns its default or leaves the array alone.
bool inRange(std::string_view key, int index, size_t size) {
    if (index >= 0 && static_cast<size_t>(index) < size) return true;
    engine::Log::Warning("Index " + std::to_string(index) + " is outside the array under \"" +
                         std::string(key) + "\" (" + std::to_string(size) + " elements)");
    return false;
}

} // namespace

std::string BaseProfile::GetStringValue(std::string_view key) {
    return store().GetString(key);
}
int32_t BaseProfile::GetIntValue(std::string_view key) {
    return store().GetInt(key);
}
float BaseProfile::GetFloatValue(std::string_view key) {
    return store().GetFloat(key);
}
bool BaseProfile::GetBoolValue(std::string_view key) {
    return store().GetInt(key) != 0;
}

// Stored as a float array of x, y and z, such as "1|2.5|0". With fewer than three elements, as
// under a missing key, the result is a default Vector3; further elements are ignored.
BaseProfile::Vector3 BaseProfile::GetVector3Value(std::string_view key) {
    std::vector<float> v = GetFloatArrayValue(key);
    if (v.size() < 3) return {};
    return {v[0], v[1], v[2]};
}

void BaseProfile::SetStringValue(std::string_view key, std::string_view value) {
    store().SetString(key, value);
}
void BaseProfile::SetIntValue(std::string_view key, int32_t value) {
    store().SetInt(key, value);
}
void BaseProfile::SetFloatValue(std::string_view key, float value) {
    store().SetFloat(key, value);
}
void BaseProfile::SetBoolValue(std::string_view key, bool value) {
    store().SetInt(key, value ? 1 : 0);
}
void BaseProfile::SetVector3Value(std::string_view key, const Vector3& value) {
    SetFloatArrayValue(key, {value.x, value.y, value.z});
}

// A read followed by a write; the sum wraps at the 32-bit limits.
void BaseProfile::AddIntValue(std::string_view key, int32_t amount) {
    SetIntValue(key, wrappingAdd(GetIntValue(key), amount));
}
void BaseProfile::AddFloatValue(std::string_view key, float amount) {
    SetFloatValue(key, GetFloatValue(key) + amount);
}

void BaseProfile::SetStringArrayValue(std::string_view key,
                                      const std::vector<std::string>& values) {
    // An empty list writes nothing, so the key keeps its earlier array. The number and bool
    // setters below do the same; none of them can be used to clear an array.
    if (values.empty()) return;
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        // There is no escaping: an element that itself holds a line feed comes back as two
        // elements.
        if (i) text.push_back('\n');
        text += values[i];
    }
    SetStringValue(key, text);
}

void BaseProfile::SetIntArrayValue(std::string_view key, const std::vector<int32_t>& values) {
    if (values.empty()) return;
    SetStringValue(key, join(values, [](int32_t v) { return std::to_string(v); }));
}

void BaseProfile::SetFloatArrayValue(std::string_view key, const std::vector<float>& values) {
    if (values.empty()) return;
    SetStringValue(key, join(values, floatText));
}

void BaseProfile::SetBoolArrayValue(std::string_view key, const std::vector<bool>& values) {
    if (values.empty()) return;
    SetStringValue(key, join(values, [](bool v) { return std::string(v ? "True" : "False"); }));
}

std::vector<std::string> BaseProfile::GetStringArrayValue(std::string_view key) {
    std::vector<std::string> out;
    // The key is checked because an empty text is a valid array here: a list of one empty string
    // is stored as "" and must come back as one element, while a missing key gives none.
    if (!store().HasKey(key)) return out;
    std::string text = store().GetString(key);
    for (std::string_view piece : split(text, '\n')) out.emplace_back(piece);
    return out;
}

std::vector<int32_t> BaseProfile::GetIntArrayValue(std::string_view key) {
    return readArray<int32_t>(key, parseInt);
}
std::vector<float> BaseProfile::GetFloatArrayValue(std::string_view key) {
    return readArray<float>(key, parseFloat);
}
std::vector<bool> BaseProfile::GetBoolArrayValue(std::string_view key) {
    return readArray<bool>(key, parseBool);
}

namespace {

using Read = engine::PreferenceStore::Read;

// A default array is written only where the store answered that there is none: a read that
// failed must not be answered by writing over what the key may hold.
Read findArray(std::string_view key) {
    return store().Find(key);
}

} // namespace

// The first read of a missing key stores the default array and returns the default at once,
// without checking the index. Later reads find the array and check the index against its size.
std::string BaseProfile::GetStringArrayIndex(std::string_view key, int index) {
    const Read found = findArray(key);
    if (found == Read::Failed) return "";
    if (found == Read::Absent) {
        // Ten empty strings are stored as nine line feeds, which split reads back as ten pieces.
        SetStringArrayValue(key, std::vector<std::string>(10));
        engine::Log::Warning("String array not existed and creating one now");
        return "";
    }
    auto values = GetStringArrayValue(key);
    return inRange(key, index, values.size()) ? values[static_cast<size_t>(index)] : "";
}

int32_t BaseProfile::GetIntArrayIndex(std::string_view key, int index) {
    const Read found = findArray(key);
    if (found == Read::Failed) return 0;
    if (found == Read::Absent) {
        // Fixes the size at 50 elements: indexes 0 to 49 work from then on, because the indexed
        // setters never lengthen an array.
        SetIntArrayValue(key, std::vector<int32_t>(50, 0));
        engine::Log::Warning("Integer array not existed and creating one now");
        return 0;
    }
    auto values = GetIntArrayValue(key);
    return inRange(key, index, values.size()) ? values[static_cast<size_t>(index)] : 0;
}

float BaseProfile::GetFloatArrayIndex(std::string_view key, int index) {
    const Read found = findArray(key);
    if (found == Read::Failed) return 0.0f;
    if (found == Read::Absent) {
        SetFloatArrayValue(key, std::vector<float>(50, 0.0f));
        engine::Log::Warning("Float array not existed and creating one now");
        return 0;
    }
    auto values = GetFloatArrayValue(key);
    return inRange(key, index, values.size()) ? values[static_cast<size_t>(index)] : 0.0f;
}

// Creates its default array like the other indexed getters, but without logging a warning.
bool BaseProfile::GetBoolArrayIndex(std::string_view key, int index) {
    const Read found = findArray(key);
    if (found == Read::Failed) return false;
    if (found == Read::Absent) {
        SetBoolArrayValue(key, std::vector<bool>(50, false));
        return false;
    }
    auto values = GetBoolArrayValue(key);
    return inRange(key, index, values.size()) && values[static_cast<size_t>(index)];
}

void BaseProfile::SetStringArrayValueWithIndex(std::string_view key, int index,
                                               std::string_view value) {
    auto values = GetStringArrayValue(key);
    // Under a missing key the array is empty, so every index is refused and nothing is written.
    // Past this check there is at least one element, so the setter's rule for empty lists cannot
    // skip the write.
    if (!inRange(key, index, values.size())) return;
    values[static_cast<size_t>(index)] = value;
    SetStringArrayValue(key, values);
}

// Adds amount to the element rather than replacing it: 5 with an amount of 3 becomes 8. Here -1 is
// an ordinary amount and gives 4.
void BaseProfile::SetIntArrayValueWithIndex(std::string_view key, int index, int32_t amount) {
    auto values = GetIntArrayValue(key);
    if (!inRange(key, index, values.size())) return;
    auto& v = values[static_cast<size_t>(index)];
    v = wrappingAdd(v, amount);
    SetIntArrayValue(key, values);
}

void BaseProfile::AddToIntArrayValueWithIndex(std::string_view key, int index, int32_t amount) {
    auto values = GetIntArrayValue(key);
    if (!inRange(key, index, values.size())) return;
    auto& v = values[static_cast<size_t>(index)];
    // An amount of -1 resets the element to 0 instead of subtracting 1; other negative amounts are
    // added as usual. From 5, -1 gives 0 and -2 gives 3.
    v = amount == -1 ? 0 : wrappingAdd(v, amount);
    SetIntArrayValue(key, values);
}

// Replaces the element, unlike the integer call SetIntArrayValueWithIndex, which adds. The amount
// is a whole number, and -1 stores 0, so -1 itself cannot be stored this way.
void BaseProfile::SetFloatArrayValueWithIndex(std::string_view key, int index, int32_t amount) {
    auto values = GetFloatArrayValue(key);
    if (!inRange(key, index, values.size())) return;
    values[static_cast<size_t>(index)] = amount == -1 ? 0.0f : static_cast<float>(amount);
    SetFloatArrayValue(key, values);
}

// Adds a whole number to the element, with -1 again as the reset: 2.5 with an amount of 2 becomes
// 4.5, and with -1 becomes 0.
void BaseProfile::AddToFloatArrayValueWithIndex(std::string_view key, int index, int32_t amount) {
    auto values = GetFloatArrayValue(key);
    if (!inRange(key, index, values.size())) return;
    auto& v = values[static_cast<size_t>(index)];
    v = amount == -1 ? 0.0f : v + static_cast<float>(amount);
    SetFloatArrayValue(key, values);
}

bool BaseProfile::HasKey(std::string_view key) {
    return store().HasKey(key);
}

// Clears the whole default store, including keys that were not written through this class.
void BaseProfile::DeleteAllValues() {
    store().DeleteAll();
}

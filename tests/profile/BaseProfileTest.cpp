/*
 * Checks the typed values that BaseProfile and PlayerProfile keep in one key-value store. Many
 * tests write on one side and look on the other, a profile setter against the raw content of
 * store() or raw text against a profile getter, and so pin the stored format as well as the round
 * trip. The restart() of the fixture stands between write and read where a value must outlive the
 * process. BreakOpenStore() makes reads fail, to tell a key that cannot be read from one that is
 * absent, a difference that decides whether defaults are written.
 */
#include "profile/BaseProfile.h"

#include "engine/core/Log.h"
#include "profile/PlayerProfile.h"
#include "tests/profile/ProfileFixture.h"
#include "tests/support/BreakStore.h"

#include <climits>

namespace {

using Vector3 = BaseProfile::Vector3;
using BaseProfileTest = ProfileFixture;

TEST_F(BaseProfileTest, BooleansAreStoredAsIntegers) {
    EXPECT_FALSE(BaseProfile::GetBoolValue("b"));
    BaseProfile::SetBoolValue("b", true);
    EXPECT_EQ(store().GetInt("b"), 1);
    BaseProfile::SetBoolValue("b", false);
    EXPECT_EQ(store().GetInt("b"), 0);
    EXPECT_FALSE(BaseProfile::GetBoolValue("b"));
    // The setter writes 0 or 1 only, but a reader must take another nonzero number, such as 2, as
    // true.
    store().SetInt("b", 2);
    EXPECT_TRUE(BaseProfile::GetBoolValue("b"));
}

TEST_F(BaseProfileTest, AddsStartFromZeroAndWrapLikeThirtyTwoBitIntegers) {
    // The key does not exist yet, so the sums run 0 + 5 = 5 and then 5 - 7 = -2.
    BaseProfile::AddIntValue("n", 5);
    BaseProfile::AddIntValue("n", -7);
    EXPECT_EQ(BaseProfile::GetIntValue("n"), -2);
    BaseProfile::SetIntValue("max", INT32_MAX);
    BaseProfile::AddIntValue("max", 1);
    // One past the largest value comes round to the smallest; it is neither clamped nor refused.
    EXPECT_EQ(BaseProfile::GetIntValue("max"), INT32_MIN);
    BaseProfile::AddFloatValue("f", 0.5f);
    BaseProfile::AddFloatValue("f", 0.25f);
    // These fractions are exact in binary, so comparing for equality is sound.
    EXPECT_EQ(BaseProfile::GetFloatValue("f"), 0.75f);
}

TEST_F(BaseProfileTest, ArraysUseTheirStoredTextForms) {
    BaseProfile::SetIntArrayValue("i", {3, 0, 12});
    EXPECT_EQ(store().GetString("i"), "3|0|12");
    BaseProfile::SetIntArrayValue("neg", {INT32_MIN, -1, INT32_MAX});
    EXPECT_EQ(store().GetString("neg"), "-2147483648|-1|2147483647");
    BaseProfile::SetBoolArrayValue("b", {true, false, true});
    EXPECT_EQ(store().GetString("b"), "True|False|True");
    // Texts are joined with line breaks, not with |, so a | inside an element is kept. The empty
    // element in the middle shows as two line breaks in a row.
    BaseProfile::SetStringArrayValue("s", {"a", "", "b c|d"});
    EXPECT_EQ(store().GetString("s"), "a\n\nb c|d");
    // Each float is written in a short form that still reads back to the same value: 0.1 and not
    // 0.100000001, 3 and not 3.0.
    BaseProfile::SetFloatArrayValue("f", {0.1f, -2.5f, 1e-7f, 3.0f});
    EXPECT_EQ(store().GetString("f"), "0.1|-2.5|1e-07|3");

    EXPECT_EQ(BaseProfile::GetIntArrayValue("i"), (std::vector<int32_t>{3, 0, 12}));
    EXPECT_EQ(BaseProfile::GetIntArrayValue("neg"),
              (std::vector<int32_t>{INT32_MIN, -1, INT32_MAX}));
    EXPECT_EQ(BaseProfile::GetBoolArrayValue("b"), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(BaseProfile::GetStringArrayValue("s"), (std::vector<std::string>{"a", "", "b c|d"}));
    // Floats come back exactly, not merely close.
    EXPECT_EQ(BaseProfile::GetFloatArrayValue("f"), (std::vector<float>{0.1f, -2.5f, 1e-7f, 3.0f}));
}

TEST_F(BaseProfileTest, OneEmptyTextIsAnArrayOfOneElement) {
    // The joined text of this array is itself empty, so only the presence of the key tells it from
    // no array at all.
    BaseProfile::SetStringArrayValue("s", {""});
    EXPECT_TRUE(BaseProfile::HasKey("s"));
    EXPECT_EQ(BaseProfile::GetStringArrayValue("s"), (std::vector<std::string>{""}));
}

TEST_F(BaseProfileTest, AnEmptyArrayWritesNothing) {
    BaseProfile::SetIntArrayValue("i", {1, 2});
    BaseProfile::SetFloatArrayValue("f", {1.5f});
    BaseProfile::SetBoolArrayValue("b", {true});
    BaseProfile::SetStringArrayValue("s", {"x"});
    // Storing an empty array leaves the old one in place, so these setters cannot be used to clear
    // a value.
    BaseProfile::SetIntArrayValue("i", {});
    BaseProfile::SetFloatArrayValue("f", {});
    BaseProfile::SetBoolArrayValue("b", {});
    BaseProfile::SetStringArrayValue("s", {});
    EXPECT_EQ(store().GetString("i"), "1|2");
    EXPECT_EQ(store().GetString("f"), "1.5");
    EXPECT_EQ(store().GetString("b"), "True");
    EXPECT_EQ(store().GetString("s"), "x");
    BaseProfile::SetIntArrayValue("never", {});
    EXPECT_FALSE(BaseProfile::HasKey("never"));
    // Reading a whole missing array gives an empty one, unlike the indexed reads, which create a
    // default array.
    EXPECT_TRUE(BaseProfile::GetIntArrayValue("never").empty());
    EXPECT_TRUE(BaseProfile::GetStringArrayValue("never").empty());
}

TEST_F(BaseProfileTest, PiecesThatAreNoNumbersReadAsZero) {
    // The five pieces are a number, a letter, an empty piece, a number with a plus sign and one
    // too large for 32 bits. A bad piece becomes 0 in its own place, so the others keep their
    // index, and the large one is not clamped.
    store().SetString("i", "1|x||+4|99999999999");
    EXPECT_EQ(BaseProfile::GetIntArrayValue("i"), (std::vector<int32_t>{1, 0, 0, 4, 0}));
    store().SetString("b", "true|FALSE|yes");
    // The setter writes "True", yet "true" is accepted too; "yes" is not.
    EXPECT_EQ(BaseProfile::GetBoolArrayValue("b"), (std::vector<bool>{true, false, false}));
}

TEST_F(BaseProfileTest, Vector3NeedsThreeStoredElements) {
    // A missing key and one with too few elements both give the default vector.
    EXPECT_EQ(BaseProfile::GetVector3Value("v"), Vector3{});
    BaseProfile::SetVector3Value("v", {1.5f, -2, 0.1f});
    EXPECT_EQ(store().GetString("v"), "1.5|-2|0.1");
    EXPECT_EQ(BaseProfile::GetVector3Value("v"), (Vector3{1.5f, -2, 0.1f}));
    BaseProfile::SetFloatArrayValue("two", {4, 5});
    // Two elements are not filled up with a zero: the whole value is dropped.
    EXPECT_EQ(BaseProfile::GetVector3Value("two"), Vector3{});
    BaseProfile::SetFloatArrayValue("four", {1, 2, 3, 4});
    // Elements after the third are ignored.
    EXPECT_EQ(BaseProfile::GetVector3Value("four"), (Vector3{1, 2, 3}));
}

// One element type of the indexed reads. All cases use the key "arr", and "read" checks the
// returned default itself, so the test body needs to know nothing of the type.
struct DefaultArrayCase {
    const char* name;
    void (*read)(int index);
    std::string stored;
    const char* warning; // nullptr: the read logs nothing
};

// Puts the separator before each piece but the first: "0" three times with | gives "0|0|0". A
// count of zero gives an empty text.
std::string repeatJoined(const std::string& piece, int n, char sep) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? std::string(1, sep) : "") + piece;
    return out;
}

// GoogleTest finds this by its name and argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const DefaultArrayCase& c, std::ostream* os) {
    *os << c.name;
}

// The profile fixture is already a test class, so the parameter comes in through the interface
// class and not through TestWithParam, which would bring a second test base.
class DefaultArrayTest : public ProfileFixture,
                         public ::testing::WithParamInterface<DefaultArrayCase> {};

TEST_P(DefaultArrayTest, AMissingKeyGetsItsDefaultArrayOnce) {
    const auto& c = GetParam();
    engine::LogCapture log;
    // The first read finds no key and stores the whole default array, not just the element asked
    // for.
    c.read(3);
    EXPECT_EQ(store().GetString("arr"), c.stored);
    if (c.warning)
        EXPECT_EQ(log.Count(c.warning), 1u);
    else
        EXPECT_TRUE(log.Lines().empty());
    log.Clear();
    // Reads the last element of the default array: index 9 of ten texts, or 49 of fifty for the
    // other types. It must be found without a log line or another write. The choice hangs on the
    // case name "String", so renaming that case changes the index.
    c.read(c.name == std::string("String") ? 9 : 49);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(store().GetString("arr"), c.stored);
}

// Nine line breaks separate ten empty texts, while the other types get fifty elements. The Bool
// case has no warning because that read creates its array silently.
const DefaultArrayCase kDefaultArrays[] = {
    {"String", [](int i) { EXPECT_EQ(BaseProfile::GetStringArrayIndex("arr", i), ""); },
     std::string(9, '\n'), "String array not existed and creating one now"},
    {"Int", [](int i) { EXPECT_EQ(BaseProfile::GetIntArrayIndex("arr", i), 0); },
     repeatJoined("0", 50, '|'), "Integer array not existed and creating one now"},
    {"Float", [](int i) { EXPECT_EQ(BaseProfile::GetFloatArrayIndex("arr", i), 0.0f); },
     repeatJoined("0", 50, '|'), "Float array not existed and creating one now"},
    {"Bool", [](int i) { EXPECT_FALSE(BaseProfile::GetBoolArrayIndex("arr", i)); },
     repeatJoined("False", 50, '|'), nullptr},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DefaultArrayTest, ::testing::ValuesIn(kDefaultArrays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseProfileTest, IndexedReadsReturnTheElement) {
    BaseProfile::SetIntArrayValue("i", {4, 5, 6});
    BaseProfile::SetStringArrayValue("s", {"x", "y"});
    BaseProfile::SetFloatArrayValue("f", {0.5f, 1.5f});
    BaseProfile::SetBoolArrayValue("b", {false, true});
    EXPECT_EQ(BaseProfile::GetIntArrayIndex("i", 2), 6);
    EXPECT_EQ(BaseProfile::GetStringArrayIndex("s", 1), "y");
    EXPECT_EQ(BaseProfile::GetFloatArrayIndex("f", 1), 1.5f);
    EXPECT_TRUE(BaseProfile::GetBoolArrayIndex("b", 1));
}

TEST_F(BaseProfileTest, IndexedWritesChangeOneElement) {
    BaseProfile::SetIntArrayValue("i", {2, 2, 2});
    // Despite its name this adds to the element: 2 + 5 = 7.
    BaseProfile::SetIntArrayValueWithIndex("i", 1, 5);
    EXPECT_EQ(BaseProfile::GetIntArrayValue("i"), (std::vector<int32_t>{2, 7, 2}));
    // Here -1 is not added but resets the element: 7 becomes 0, not 6. The next call is a plain
    // addition, 2 + 3 = 5.
    BaseProfile::AddToIntArrayValueWithIndex("i", 1, -1);
    BaseProfile::AddToIntArrayValueWithIndex("i", 2, 3);
    EXPECT_EQ(BaseProfile::GetIntArrayValue("i"), (std::vector<int32_t>{2, 0, 5}));

    BaseProfile::SetFloatArrayValue("f", {1.5f, 1.5f, 1.5f});
    // The float version does replace the element: 1.5 becomes 3, not 4.5. It also takes -1 as a
    // reset to 0, as the next line shows.
    BaseProfile::SetFloatArrayValueWithIndex("f", 0, 3);
    BaseProfile::SetFloatArrayValueWithIndex("f", 1, -1);
    BaseProfile::AddToFloatArrayValueWithIndex("f", 2, 2);
    EXPECT_EQ(BaseProfile::GetFloatArrayValue("f"), (std::vector<float>{3, 0, 3.5f}));
    // The element was 3.5 after the addition above; -1 sets it to 0, not to 2.5.
    BaseProfile::AddToFloatArrayValueWithIndex("f", 2, -1);
    EXPECT_EQ(BaseProfile::GetFloatArrayIndex("f", 2), 0.0f);

    BaseProfile::SetStringArrayValue("s", {"a", "b"});
    BaseProfile::SetStringArrayValueWithIndex("s", 0, "z");
    EXPECT_EQ(store().GetString("s"), "z\nb");
}

TEST_F(BaseProfileTest, AnIndexOutsideTheArrayChangesNothingAndWarns) {
    BaseProfile::SetIntArrayValue("i", {1, 2});
    engine::LogCapture log;
    // With two elements, 2 is the first index past the end.
    BaseProfile::SetIntArrayValueWithIndex("i", 2, 5);
    BaseProfile::AddToIntArrayValueWithIndex("i", -1, 5);
    EXPECT_EQ(BaseProfile::GetIntArrayIndex("i", 7), 0);
    // An indexed write to a missing key creates no default array, whereas an indexed read does.
    BaseProfile::SetStringArrayValueWithIndex("missing", 0, "x");
    EXPECT_EQ(store().GetString("i"), "1|2");
    EXPECT_FALSE(BaseProfile::HasKey("missing"));
    // One warning for each of the four calls: two integer writes, the integer read and the text
    // write.
    EXPECT_EQ(log.Count("outside the array"), 4u);
}

TEST_F(BaseProfileTest, WritesSurviveARestart) {
    BaseProfile::SetStringValue("s", "kept");
    BaseProfile::SetIntArrayValue("i", {1, 2, 3});
    BaseProfile::SetFloatValue("f", 0.3f);
    // Reads from here on can no longer be served from what the running store held in memory.
    restart();
    EXPECT_EQ(BaseProfile::GetStringValue("s"), "kept");
    EXPECT_EQ(BaseProfile::GetIntArrayValue("i"), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(BaseProfile::GetFloatValue("f"), 0.3f);
}

using PlayerProfileTest = ProfileFixture;

TEST_F(PlayerProfileTest, AFreshInstallResetsOnceAndStartsWithTheDefaultVolumes) {
    ASSERT_TRUE(PlayerProfile::IsFirstRun());
    // Before the reset nothing is stored, so the volume reads as 0 and not as its default.
    EXPECT_EQ(PlayerProfile::VolumeSFX(), 0.0f);
    PlayerProfile::ClearSavedData();
    EXPECT_FALSE(PlayerProfile::IsFirstRun());
    EXPECT_EQ(PlayerProfile::VolumeSFX(), 0.8f);
    EXPECT_EQ(PlayerProfile::VolumeMusic(), 0.1f);
    // The overload with an argument stores the volume. The value differs from the default 0.1, so
    // the check after the restart would notice if the defaults were written again.
    PlayerProfile::VolumeMusic(0.6f);
    restart();
    EXPECT_FALSE(PlayerProfile::IsFirstRun());
    EXPECT_EQ(PlayerProfile::VolumeMusic(), 0.6f);
}

TEST_F(PlayerProfileTest, AStoreThatCannotBeReadIsNoFirstRun) {
    BaseProfile::SetStringValue("AccessToken", "token");
    testing_support::BreakOpenStore(file());
    engine::LogCapture log;
    // If a failed read counted as a first run, the reset that follows one, as in the test above,
    // would erase the player's token.
    EXPECT_FALSE(PlayerProfile::IsFirstRun());
    EXPECT_TRUE(log.Contains("Preference \"LifeStartTime\" could not be read"));
}

// An array element whose read fails is read as empty, and no default array is written over it.
TEST_F(BaseProfileTest, AnArrayThatCannotBeReadIsNotReplacedByADefault) {
    BaseProfile::SetIntArrayValue("Scores", {7, 8});
    testing_support::BreakOpenStore(file());
    engine::LogCapture log;
    EXPECT_EQ(BaseProfile::GetIntArrayIndex("Scores", 1), 0);
    // "Names" was never stored, but with a broken store that cannot be known, so the read must not
    // create a default array here either.
    EXPECT_EQ(BaseProfile::GetStringArrayIndex("Names", 0), "");
    EXPECT_TRUE(log.Contains("Preference \"Scores\" could not be read"));
    EXPECT_FALSE(log.Contains("creating one now"));
    // No write was even tried, which a failed attempt would show in the log.
    EXPECT_FALSE(log.Contains("was not stored"));
}

TEST_F(PlayerProfileTest, ClearSavedDataErasesEveryKeyWhoeverWroteIt) {
    BaseProfile::SetStringValue("AccessToken", "token");
    BaseProfile::SetStringValue("generics_user_id", "ABCDEFGHJKLM");
    BaseProfile::SetStringValue("Language", "Myanmar");
    BaseProfile::SetBoolValue("AudioGroupsSynced", true);
    // Written straight to the store under a key the profile classes do not know, to show that the
    // reset empties the store and does not go through a list of its own keys.
    store().SetInt("someone.elses", 4);
    PlayerProfile::ClearSavedData();
    for (const char* key :
         {"AccessToken", "generics_user_id", "Language", "AudioGroupsSynced", "someone.elses"})
        EXPECT_FALSE(BaseProfile::HasKey(key)) << key;
    // The start time is written after the erasing, so the next start is not taken for a first run.
    EXPECT_FALSE(PlayerProfile::LifeStartTime().empty());
}

} // namespace

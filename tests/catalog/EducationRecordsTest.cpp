// The school content records' reading of replies the local server does not send: titles that
// are missing, empty or of neither shape, and texts without a Myanmar entry.
#include "catalog/VD_Definition.h"
#include "catalog/VD_Poem.h"
#include "engine/storage/PreferenceStore.h"
#include "profile/PlayerProfile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Needs no server: the records are built straight from JSON written in the tests.
class EducationRecords : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the language is set, so that the setting is written to this test's
        // temporary file.
        engine::PreferenceStore::UseFile(folder / "preferences.sqlite");
        PlayerProfile::Language("Myanmar");
    }
    testing_support::TempFolder folder;
};

// One JSON record and the number of elements expected in each list after reading it.
struct TitlesCase {
    const char* name;
    const char* json;
    size_t titles, titlesEn, titlesMm, bodies, bodiesMm;
};

class TitlesShapes : public EducationRecords, public ::testing::WithParamInterface<TitlesCase> {};

TEST_P(TitlesShapes, AreReadAsArraysOrByLanguage) {
    const TitlesCase& c = GetParam();
    VD_Poem poem(VD_JObject::parse(c.json));
    EXPECT_EQ(poem.titles.size(), c.titles);
    EXPECT_EQ(poem.titles_en.size(), c.titlesEn);
    EXPECT_EQ(poem.titles_mm.size(), c.titlesMm);
    EXPECT_EQ(poem.bodies.size(), c.bodies);
    EXPECT_EQ(poem.bodies_mm.size(), c.bodiesMm);
    // Whatever the input, even a plain text or nothing, the lists remain arrays, so callers can
    // loop over them without checking the type.
    EXPECT_TRUE(poem.titles.is_array());
    EXPECT_TRUE(poem.bodies_en.is_array());
}

// "titles" alone chooses the reading. In ArraysWithBodiesByLanguage it is an array, so "bodies" is
// expected as one too and its object gives 0. In LanguageOnlyEnglish the two English titles also
// fill the plain list, while "bodies" has no "en" and leaves the plain list at 0 with one Myanmar
// body.
const TitlesCase kTitles[] = {
    {"Arrays", R"({"titles":["a","b"],"bodies":["x"]})", 2, 0, 0, 1, 0},
    {"ByLanguage", R"({"titles":{"en":["a"],"mm":["b","c"]},"bodies":{"en":["x"],"mm":["y"]}})", 1,
     1, 2, 1, 1},
    // An empty array gives no elements: the language objects are looked for, and are none.
    {"EmptyArray", R"({"titles":[],"bodies":["x"]})", 0, 0, 0, 0, 0},
    {"Missing", R"({"slug":"p"})", 0, 0, 0, 0, 0},
    {"ArraysWithBodiesByLanguage", R"({"titles":["a"],"bodies":{"en":["x"]}})", 1, 0, 0, 0, 0},
    {"Text", R"({"titles":"a","bodies":"x"})", 0, 0, 0, 0, 0},
    {"LanguageOnlyEnglish", R"({"titles":{"en":["a","b"]},"bodies":{"mm":["y"]}})", 2, 2, 0, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Education, TitlesShapes, ::testing::ValuesIn(kTitles),
                         [](const auto& info) { return std::string(info.param.name); });

// There is no falling back to English: the localised texts stay empty even though an English one
// is present.
TEST_F(EducationRecords, WithoutAMyanmarTitleTheLocalisedTitleIsEmpty) {
    VD_Poem poem(VD_JObject::parse(
        R"({"title":{"en":"Rain"},"subtitle":{"en":"A"},"description":{"en":"About rain"}})"));
    EXPECT_EQ(poem.localised_title, "");
    EXPECT_EQ(poem.localised_subtitle, "");
    EXPECT_EQ(poem.localised_description, "");
}

TEST_F(EducationRecords, ADefinitionsDescriptionIsItsBody) {
    // The index is sent as the text "2.5" and still has to be read as a number.
    VD_Definition d(VD_JObject::parse(
        R"({"index":"2.5","description":{"mm":"ignored"},"body":{"en":"B","mm":"M"}})"));
    EXPECT_EQ(d.description, VD_JObject::parse(R"({"en":"B","mm":"M"})"));
    EXPECT_EQ(d.localised_description, "M");
    EXPECT_FLOAT_EQ(d.index, 2.5f);
    // Without a "body" the description stays empty; the "description" key is not used in its
    // place.
    VD_Definition none(VD_JObject::parse(R"({"description":{"mm":"ignored"}})"));
    EXPECT_TRUE(none.description.empty());
    EXPECT_EQ(none.localised_description, "");
}

} // namespace

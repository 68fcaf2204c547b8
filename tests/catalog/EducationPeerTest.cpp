// The school content records against the local platform server: every list and detail request
// answers with the server's own records, and each class reads them, titles and bodies in both
// shapes (one array each, or arrays by language).
#include "catalog/CatalogText.h"
#include "catalog/VD_Chapter.h"
#include "catalog/VD_Content.h"
#include "catalog/VD_Definition.h"
#include "catalog/VD_DownloadableContent.h"
#include "catalog/VD_Essay.h"
#include "catalog/VD_Formula.h"
#include "catalog/VD_Glossary.h"
#include "catalog/VD_Note.h"
#include "catalog/VD_Poem.h"
#include "catalog/VD_Question.h"
#include "catalog/VD_ShortQuestion.h"
#include "profile/PlayerProfile.h"
#include "tests/client/DevServerPeerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Fields = EducationRequest::ListFields;
using Callback = VD_Resource::Callback;

// What a text kind's test needs: its requests, and its reading as a base content.
struct TextKind {
    // Ends the generated test name, so it must be unique among the kinds and made of letters,
    // digits or underscores, as gtest requires.
    const char* name;
    std::function<void(const Fields&, Callback)> list;
    std::function<void(std::string_view, Callback)> detail;
    // Gives the record through its base class, so one test body can check the fields the kinds
    // share.
    std::function<std::unique_ptr<VD_BaseContent>(const VD_JObject&)> read;
    bool readsBody; // the definition family: the description is the "body" object
};

// Makes the reading function of a kind from its record class alone. R must derive from
// VD_BaseContent and be constructible from the reply's JSON object.
template <class R>
std::function<std::unique_ptr<VD_BaseContent>(const VD_JObject&)> Reader() {
    return [](const VD_JObject& data) { return std::make_unique<R>(data); };
}

// The order matters: kKindsWithBodyFlag below copies entries 0 and 3, Content and ShortQuestion,
// by position. A kind put in before them would move the body flag test to the wrong classes. The
// table must also stay above that one, because both are filled in the order they stand here.
const TextKind kTextKinds[] = {
    {"Content", VD_Content::GetContents, VD_Content::GetContentDetails, Reader<VD_Content>(),
     false},
    {"Definition", VD_Definition::GetDefinitions, VD_Definition::GetDefinitionDetails,
     Reader<VD_Definition>(), true},
    {"Formula", VD_Formula::GetFormulas, VD_Formula::GetFormulaDetails, Reader<VD_Formula>(), true},
    {"ShortQuestion", VD_ShortQuestion::GetShortQuestions,
     VD_ShortQuestion::GetShortQuestionDetails, Reader<VD_ShortQuestion>(), true},
    {"Essay", VD_Essay::GetEssays, VD_Essay::GetEssayDetails, Reader<VD_Essay>(), false},
    {"Poem", VD_Poem::GetPoems, VD_Poem::GetPoemDetails, Reader<VD_Poem>(), false},
};
// The lists that take "is_body_included".
const TextKind kKindsWithBodyFlag[] = {kTextKinds[0], kTextKinds[3]};

// Takes the text by value because the conversion works in place. Expected titles go through the
// same conversion as the records' own, so the tests check which text was chosen and that it was
// converted, not the conversion itself.
std::string Display(std::string text) {
    CatalogText::ToDisplayForm(text);
    return text;
}

// Holds what the tests below share: a catalog with one downloadable package, a fixed display
// language, and List and One, which send a request, wait for the reply and unwrap it.
class EducationPeer : public client_test::DevServerPeer {
protected:
    // The server's default catalog and one downloadable package.
    nlohmann::ordered_json Manifest() override {
        auto manifest = DevServerPeer::Manifest();
        // The outer braces hold one object and no key and value pair, so the JSON library makes an
        // array with a single record of it. Only this key is assigned; the rest of the base
        // catalog stays.
        manifest["catalog"]["downloadable"] = {
            {{"id", "6000000000000000000000d1"},
             {"index", 0},
             {"type", "letter_card"},
             {"secondary_type", "picture"},
             {"slug", "card-ka"},
             {"content_id", "ka"},
             {"title", {{"en", "Ka"}, {"mm", "က"}}},
             {"description", "The first letter"},
             {"file_name", "ka.mp3"},
             {"extension", ".mp3"},
             {"link", "https://example.com/ka"},
             {"version", 3},
             {"images", {{"card_url", "media:songs/a.mp3"}}},
             {"content_urls", {{"android", "media:songs/a.mp3"}}}}};
        return manifest;
    }

    void SetUp() override {
        DevServerPeer::SetUp();
        // The localised texts are the Myanmar ones whatever the display language.
        PlayerProfile::Language("English");
    }

    // The "message" array of a list reply.
    VD_JObject List(const std::function<void(Callback)>& send) {
        // Starts at a value other than 200, so a reply from which no code can be read fails the
        // check below.
        int code = 0;
        VD_JObject items = VD_Resource::LoadJDataArray(Wait(send), code);
        // EXPECT and not ASSERT, because gtest's fatal checks cannot be used in a function that
        // returns a value. The caller still gets the items, and asserts their number before it
        // indexes them.
        EXPECT_EQ(code, 200);
        return items;
    }
    // The counterpart of List for a detail reply, whose "message" is a single object and not an
    // array.
    VD_JObject One(const std::function<void(Callback)>& send) {
        int code = 0;
        VD_JObject item = VD_Resource::LoadJData(Wait(send), code);
        EXPECT_EQ(code, 200);
        return item;
    }
};

class TextKinds : public EducationPeer, public ::testing::WithParamInterface<TextKind> {};

// Compares each record's fields with the raw JSON they were read from, then asks for one record by
// its id and expects the same one back.
TEST_P(TextKinds, ReadTitlesAndBodiesInBothShapesFromTheListAndTheDetail) {
    const TextKind& kind = GetParam();
    const VD_JObject items = List([&](Callback cb) { kind.list({}, cb); });
    // Fatal, because items[1] is used after the loop.
    ASSERT_EQ(items.size(), 3u);
    // The loop checks whichever shape a record has. Without these flags it would still pass if the
    // server sent one shape only, and the other reading would go untested.
    bool sawArrays = false, sawByLanguage = false;
    for (const auto& item : items) {
        auto record = kind.read(item);
        ASSERT_FALSE(record->my_id.empty());
        EXPECT_FALSE(record->slug.empty());
        EXPECT_EQ(record->localised_title, Display(VD_Utility::ParseString(record->title, "mm")));
        // Needed beside the comparison above: if the "mm" title were missing on both sides, two
        // empty texts would be equal.
        EXPECT_FALSE(record->localised_title.empty());
        EXPECT_EQ(record->localised_subtitle,
                  Display(VD_Utility::ParseString(record->subtitle, "mm")));
        if (kind.readsBody) {
            EXPECT_EQ(record->description, item["body"]);
        } else {
            EXPECT_EQ(record->description, item["description"]);
        }
        // Unlike the title and the subtitle, the localised description is expected just as it was
        // sent, without the display form.
        EXPECT_EQ(record->localised_description,
                  VD_Utility::ParseString(record->description, "mm"));
        EXPECT_EQ(record->render_type["body"], "paragraphs");
        // The shape of "titles" decides the branch for the bodies too, as a record uses one shape
        // for both.
        if (item["titles"].is_array()) {
            sawArrays = true;
            EXPECT_EQ(record->titles, item["titles"]);
            EXPECT_EQ(record->bodies, item["bodies"]);
            // With plain arrays no language is known, so the lists by language stay empty.
            EXPECT_TRUE(record->titles_en.empty());
            EXPECT_TRUE(record->titles_mm.empty());
            EXPECT_TRUE(record->bodies_mm.empty());
        } else {
            sawByLanguage = true;
            EXPECT_EQ(record->titles_en, item["titles"]["en"]);
            EXPECT_EQ(record->titles_mm, item["titles"]["mm"]);
            EXPECT_EQ(record->bodies_en, item["bodies"]["en"]);
            EXPECT_EQ(record->bodies_mm, item["bodies"]["mm"]);
            // With lists by language, the plain lists take the English ones, so code that reads
            // only titles and bodies works with both shapes.
            EXPECT_EQ(record->titles, record->titles_en);
            EXPECT_EQ(record->bodies, record->bodies_en);
            EXPECT_EQ(record->titles_mm.size(), 2u);
        }
    }
    EXPECT_TRUE(sawArrays);
    EXPECT_TRUE(sawByLanguage);

    // The detail of the second record is that record.
    const std::string id = kind.read(items[1])->my_id;
    const VD_JObject one = One([&](Callback cb) { kind.detail(id, cb); });
    auto record = kind.read(one);
    EXPECT_EQ(record->my_id, id);
    EXPECT_EQ(record->slug, kind.read(items[1])->slug);
    // The server's indexes start at 0, so the second of the three records has 1. The field is a
    // floating-point number, hence the float comparison.
    EXPECT_FLOAT_EQ(record->index, 1);
}

// Each request sets one field and leaves the others at their defaults. The kind has three records
// in all, so the sizes 1, 1 and 2 show that the subject, the search and the page size each
// narrowed the list.
TEST_P(TextKinds, FilterBySubjectAndSearch) {
    const TextKind& kind = GetParam();
    EXPECT_EQ(List([&](Callback cb) { kind.list({.subject_slug = "numbers"}, cb); }).size(), 1u);
    EXPECT_EQ(List([&](Callback cb) { kind.list({.search_string = "vowel"}, cb); }).size(), 1u);
    EXPECT_EQ(List([&](Callback cb) { kind.list({.count_per_page = 2}, cb); }).size(), 2u);
}

// A suite of its own, so that it can be instantiated with the two kinds that take the flag. It
// inherits the fixture's helpers, but the tests written for TextKinds are not run again under this
// name.
class KindsWithBodyFlag : public TextKinds {};

// A refused request is caught by List's check for code 200; the loops then check that the bodies
// are left out or sent as asked.
TEST_P(KindsWithBodyFlag, SendItAsTheTextTrueOrFalse) {
    const TextKind& kind = GetParam();
    // The server refuses anything but the texts "true" and "false" (a number, a JSON boolean).
    for (const auto& item : List([&](Callback cb) { kind.list({.is_body_included = false}, cb); }))
        EXPECT_TRUE(kind.read(item)->bodies.empty());
    for (const auto& item : List([&](Callback cb) { kind.list({.is_body_included = true}, cb); }))
        EXPECT_FALSE(kind.read(item)->bodies.empty());
}

// The generator names a run after its kind, such as
// Education/TextKinds.FilterBySubjectAndSearch/Poem, in place of a bare number.
INSTANTIATE_TEST_SUITE_P(Education, TextKinds, ::testing::ValuesIn(kTextKinds),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Education, KindsWithBodyFlag, ::testing::ValuesIn(kKindsWithBodyFlag),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads a question from the list, then the same question from its detail request, and expects the
// nested chapter and the answers to agree.
TEST_F(EducationPeer, QuestionsReadTheirAnswersSubjectAndChapter) {
    const VD_JObject items = List([](Callback cb) { VD_Question::GetQuestions({}, cb); });
    ASSERT_EQ(items.size(), 2u);
    VD_Question first(items[0]);
    EXPECT_EQ(first.title, "Which letter comes first?");
    EXPECT_EQ(first.answer, "\xE1\x80\x80"); // U+1000
    // Kept as text, not as a number, and apart from the answer's own wording above.
    EXPECT_EQ(first.correct_answer, "0");
    // The choices are held as JSON text, so they have to be parsed before they can be counted.
    EXPECT_EQ(VD_JObject::parse(first.possible_answers).size(), 4u);
    EXPECT_EQ(first.question_type_id, "multiple_choice");
    EXPECT_EQ(first.subject.slug, "myanmar");
    EXPECT_EQ(first.chapter.slug, "letters");
    // The question carries both ids itself. They are filled although the nested subject below has
    // no id of its own.
    EXPECT_FALSE(first.subject_id.empty());
    EXPECT_FALSE(first.chapter_id.empty());
    // The minimal reading: the slug alone.
    EXPECT_TRUE(first.subject.my_id.empty());

    VD_Question again(One([&](Callback cb) { VD_Question::GetQuestionDetails(first.my_id, cb); }));
    EXPECT_EQ(again.chapter.slug, "letters");
    EXPECT_EQ(again.possible_answers, first.possible_answers);
}

TEST_F(EducationPeer, ChaptersGlossaryAndNotesAreListed) {
    const VD_JObject chapters =
        List([](Callback cb) { VD_Chapter::GetChapters({.subject_slug = "myanmar"}, cb); });
    ASSERT_EQ(chapters.size(), 1u);
    // Read with false as the second argument, a chapter has its own id, unlike the subject inside
    // a question.
    VD_Chapter chapter(chapters[0], false);
    EXPECT_EQ(chapter.slug, "letters");
    EXPECT_FALSE(chapter.my_id.empty());

    const VD_JObject words =
        List([](Callback cb) { VD_Glossary::GetGlossaries("bird", "index", 1, 0, 20, cb); });
    ASSERT_EQ(words.size(), 1u);
    VD_Glossary word(words[0]);
    EXPECT_EQ(word.definition, "bird");
    EXPECT_FALSE(word.word.empty());
    EXPECT_FALSE(word.usage.empty());

    const VD_JObject notes = List([](Callback cb) { VD_Note::GetNotes("index", 1, 0, 20, cb); });
    ASSERT_EQ(notes.size(), 2u);
    VD_Note note(notes[0]);
    EXPECT_EQ(note.slug, "welcome");
    EXPECT_TRUE(note.images.is_object());
    // Parsed again so that the check does not depend on spacing or on the order of the keys.
    const VD_JObject text = VD_JObject::parse(note.toJson());
    EXPECT_EQ(text["slug"], "welcome");
    EXPECT_EQ(text["title"], notes[0]["title"]);
    EXPECT_EQ(text["description"]["en"], "New songs every week.");
    // Exactly slug, title and description are written; the images read above are not. A field
    // added to toJson has to be counted here.
    EXPECT_EQ(text.size(), 3u);
}

// Reads the package that Manifest() adds, then follows it into a player's collection and out
// again.
TEST_F(EducationPeer, DownloadableContentsAndThePlayersCollection) {
    const VD_JObject all = List([](Callback cb) {
        VD_DownloadableContent::GetContents("letter_card", "index", 1, 0, 20, cb);
    });
    ASSERT_EQ(all.size(), 1u);
    VD_DownloadableContent package(all[0]);
    EXPECT_EQ(package.content_id, "ka");
    EXPECT_EQ(package.type, "letter_card");
    EXPECT_EQ(package.secondary_type, "picture");
    EXPECT_EQ(package.slug, "card-ka");
    EXPECT_EQ(package.description, "The first letter");
    EXPECT_EQ(package.link, "https://example.com/ka");
    EXPECT_EQ(package.extension, ".mp3");
    EXPECT_EQ(package.file_name, "ka.mp3");
    EXPECT_EQ(package.version, 3);
    // The manifest gives "media:songs/a.mp3", and the record holds a full address on the local
    // server. The port is left open; rfind from position 0 gives 0 only when the text starts with
    // the prefix.
    EXPECT_EQ(package.content_url.rfind("http://127.0.0.1:", 0), 0u) << package.content_url;
    EXPECT_EQ(VD_Utility::ParseString(package.title, "mm"), "\xE1\x80\x80");
    // A type with no packages is not an error: the reply still has code 200, with an empty list.
    EXPECT_TRUE(List([](Callback cb) {
                    VD_DownloadableContent::GetContents("consonant_sound", "index", 1, 0, 20, cb);
                }).empty());

    // The collection belongs to the signed-in player.
    const std::string user = server->Store().Users().CreateAccount(
        {{"email", "collector@example.com"}, {"password", "secret-words"}, {"name", "C"}}, false,
        0);
    // The account and its token are made directly in the server's store, so no sign-in request is
    // needed. The token has to be in the profile before the first request for the collection.
    VD_Profile::AccessToken(server->Store().Users().IssueToken(user));
    // A function, because the collection is asked for anew after each change; a stored list would
    // show the old state.
    auto mine = [&] {
        return List(
            [](Callback cb) { VD_DownloadableContent::MyContents("", "index", 1, 0, 20, cb); });
    };
    EXPECT_TRUE(mine().empty());
    // Both changes answer with the collection as it now is.
    EXPECT_EQ(List([&](Callback cb) {
                  VD_DownloadableContent::AddToCollection(package.my_id, cb);
              }).size(),
              1u);
    // Fatal, because the next line takes the first element of a further reply.
    ASSERT_EQ(mine().size(), 1u);
    EXPECT_EQ(VD_DownloadableContent(mine()[0]).slug, "card-ka");
    EXPECT_TRUE(List([&](Callback cb) {
                    VD_DownloadableContent::RemoveFromCollection(package.my_id, cb);
                }).empty());
    EXPECT_TRUE(mine().empty());
}

// A content folder with school records of its own: the server adds none of that kind.
class EducationFromTheManifest : public EducationPeer {
protected:
    // Builds on the parent's manifest, so the downloadable package is kept as well.
    nlohmann::ordered_json Manifest() override {
        auto manifest = EducationPeer::Manifest();
        manifest["catalog"]["education_poem"] = {{{"id", "6000000000000000000000e1"},
                                                  {"index", 0},
                                                  {"slug", "own-poem"},
                                                  {"title", {{"en", "Rain"}, {"mm", "မိုး"}}},
                                                  {"titles", {"Rain"}},
                                                  {"bodies", {"It rains."}}}};
        return manifest;
    }
};

// One poem, and not the three the server has by default, shows that its own poems were not mixed
// in. The three essays show that a kind the manifest leaves out is still supplied.
TEST_F(EducationFromTheManifest, KeepsItsOwnRecordsOfAKindAndGetsTheOthers) {
    const VD_JObject poems = List([](Callback cb) { VD_Poem::GetPoems({}, cb); });
    ASSERT_EQ(poems.size(), 1u);
    VD_Poem poem(poems[0]);
    EXPECT_EQ(poem.slug, "own-poem");
    EXPECT_EQ(poem.titles, VD_JObject::array({"Rain"}));
    EXPECT_EQ(poem.localised_title, Display("မိုး"));
    EXPECT_EQ(List([](Callback cb) { VD_Essay::GetEssays({}, cb); }).size(), 3u);
}

} // namespace

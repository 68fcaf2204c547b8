/*
 * Builds a fixed set of school records as JSON in memory and puts them into the catalog, kind by
 * kind, where a kind has no records yet. Records() lists the kinds in a fixed order, with small
 * helpers for the bilingual texts and the shared text layout. SeedEducationIfMissing walks that
 * list and adds what the builders leave out: the id and the two timestamps. Ids come from
 * positions in the list and not from a counter in the store, so the order of kinds and records is
 * part of the data.
 */
#include "devserver/EducationSeeds.h"

#include <cstdio>
#include <string>
#include <vector>

namespace devserver {
namespace {

// Lower-case hex ids of their own range: "6ed" + the kind + the record.
std::string SeedId(int kind, int record) {
    // Gives 3 + 2 + 16 + 3 = 24 hex digits as long as kind stays within 0xff and record within
    // 0xfff: SeedId(1, 2) is "6ed01", sixteen zeros, then "002". Larger numbers would widen the
    // id; the buffer has room even for those.
    char id[40];
    std::snprintf(id, sizeof id, "6ed%02x0000000000000000%03x", kind, record);
    return id;
}

// Both languages are always present, which TextContent and the "body" texts rely on when they read
// title["en"] and title["mm"] without a check.
Json Texts(const std::string& en, const std::string& mm) {
    return {{"en", en}, {"mm", mm}};
}

// One record of a text kind; `byLanguage` picks the shape of "titles" and "bodies".
Json TextContent(int index, const std::string& slug, const Json& title, bool byLanguage,
                 const std::string& subject) {
    // The subject id uses kind 0xee, far above the running kind numbers 1 to 10, so it cannot
    // equal a record's own id. Record 1 stands for "myanmar" and 2 for every other subject;
    // questions and chapters use the same pairs.
    Json doc = {{"index", index},
                {"slug", slug},
                {"title", title},
                {"subtitle", Texts(title["en"].get<std::string>() + " (part 1)",
                                   title["mm"].get<std::string>() + " ၁")},
                {"description", Texts("About " + title["en"].get<std::string>(),
                                      title["mm"].get<std::string>() + " အကြောင်း")},
                {"render_type", {{"title", "text"}, {"body", "paragraphs"}}},
                {"images", Json::object()},
                {"videos", Json::object()},
                {"audios", Json::object()},
                {"subject_id", SeedId(0xee, subject == "myanmar" ? 1 : 2)},
                {"subject_slug", subject}};
    // By language, "titles" is an object with one array for each language; otherwise it is a
    // single array that mixes both. The inner lists stay arrays because their elements are plain
    // strings, whereas a list made up of name/value pairs becomes a JSON object.
    if (byLanguage) {
        doc["titles"] = {{"en", {"Heading", "Second heading"}}, {"mm", {"ခေါင်းစဉ်", "ဒုတိယ"}}};
        doc["bodies"] = {{"en", {"First paragraph.", "Second paragraph."}},
                         {"mm", {"ပထမ စာပိုဒ်။", "ဒုတိယ စာပိုဒ်။"}}};
    } else {
        doc["titles"] = {"ခေါင်းစဉ်", "Heading"};
        doc["bodies"] = {"ပထမ စာပိုဒ်။", "First paragraph."};
    }
    return doc;
}

// The name is the one the catalog files the records under; a record's place in the vector becomes
// the last part of its id.
struct Kind {
    const char* name;
    std::vector<Json> records;
};

// Append new kinds at the end: a kind's position goes into its ids, so an insertion would shift
// the ids of every kind after it. For example, education_question is seventh, and its first
// record's id starts with "6ed07" and ends in "001".
std::vector<Kind> Records() {
    const Json letters = Texts("Myanmar letters", "မြန်မာ အက္ခရာ");
    const Json vowels = Texts("Vowel signs", "သရ");
    const Json numbers = Texts("Counting to ten", "တစ်မှ ဆယ်");
    std::vector<Kind> kinds;
    // Gives three records with index 0 to 2. The middle one passes false for byLanguage, so each
    // text kind contains both shapes of "titles" and "bodies".
    auto textKind = [&](const char* name, const char* slugStem) {
        Kind k{name, {}};
        k.records.push_back(
            TextContent(0, std::string(slugStem) + "-letters", letters, true, "myanmar"));
        k.records.push_back(
            TextContent(1, std::string(slugStem) + "-vowels", vowels, false, "myanmar"));
        k.records.push_back(
            TextContent(2, std::string(slugStem) + "-numbers", numbers, true, "numbers"));
        return k;
    };
    kinds.push_back(textKind("education_content", "content"));
    for (auto [name, stem] : {std::pair{"education_definition", "definition"},
                              std::pair{"education_formula", "formula"},
                              std::pair{"education_short_question", "short-question"}}) {
        Kind k = textKind(name, stem);
        // Only these three kinds get a "body", derived from the finished title: the second record
        // reads "What Vowel signs means."
        for (auto& doc : k.records)
            doc["body"] = Texts("What " + doc["title"]["en"].get<std::string>() + " means.",
                                doc["title"]["mm"].get<std::string>() + " ဆိုသည်မှာ");
        kinds.push_back(std::move(k));
    }
    kinds.push_back(textKind("education_essay", "essay"));
    Kind poems = textKind("education_poem", "poem");
    for (auto& doc : poems.records) doc["author"] = "Lorra Venn";
    kinds.push_back(std::move(poems));

    Kind questions{"education_question", {}};
    const char* answers[][4] = {{"က", "ခ", "ဂ", "ဃ"}, {"၁", "၂", "၃", "၄"}};
    for (int i = 0; i < 2; ++i) {
        // The loop counter picks the row and also the right answer in it: question 0 expects
        // answers[0][0] and question 1 answers[1][1]. "correct_answer" is that zero-based position
        // as text, "0" or "1".
        questions.records.push_back(
            {{"index", i},
             {"title", i == 0 ? "Which letter comes first?" : "Which number is two?"},
             {"answer", answers[i][i]},
             {"correct_answer", std::to_string(i)},
             {"possible_answers", {answers[i][0], answers[i][1], answers[i][2], answers[i][3]}},
             {"subject_id", SeedId(0xee, i + 1)},
             {"subject_slug", i == 0 ? "myanmar" : "numbers"},
             {"chapter_id", SeedId(0xec, i + 1)},
             {"question_type_id", "multiple_choice"},
             {"subject", {{"slug", i == 0 ? "myanmar" : "numbers"}}},
             {"chapter", {{"slug", i == 0 ? "letters" : "counting"}}}});
    }
    kinds.push_back(std::move(questions));

    Kind chapters{"education_chapter", {}};
    // Subject ids 1 and 2 under 0xee match those in the text records and questions, so a chapter
    // and its contents name the same subject.
    chapters.records.push_back({{"index", 0},
                                {"slug", "letters"},
                                {"title", letters},
                                {"subject_id", SeedId(0xee, 1)},
                                {"subject_slug", "myanmar"}});
    chapters.records.push_back({{"index", 1},
                                {"slug", "counting"},
                                {"title", numbers},
                                {"subject_id", SeedId(0xee, 2)},
                                {"subject_slug", "numbers"}});
    kinds.push_back(std::move(chapters));

    Kind glossary{"education_glossary", {}};
    glossary.records.push_back({{"index", 0},
                                {"word", "ကြောင်"},
                                {"definition", "cat"},
                                {"usage", "ကြောင် တစ်ကောင်"},
                                {"title", Texts("cat", "ကြောင်")}});
    glossary.records.push_back({{"index", 1},
                                {"word", "ငှက်"},
                                {"definition", "bird"},
                                {"usage", "ငှက် ပျံသည်"},
                                {"title", Texts("bird", "ငှက်")}});
    kinds.push_back(std::move(glossary));

    Kind notes{"note", {}};
    notes.records.push_back({{"index", 0},
                             {"slug", "welcome"},
                             {"title", Texts("Welcome", "ကြိုဆိုပါသည်")},
                             {"description", Texts("New songs every week.", "သီချင်းအသစ်များ")},
                             {"images", Json::object()}});
    notes.records.push_back({{"index", 1},
                             {"slug", "letters"},
                             {"title", Texts("Letter cards", "အက္ခရာ ကတ်")},
                             {"description", Texts("Sing the letter songs.", "အက္ခရာ သီချင်း")},
                             {"images", Json::object()}});
    kinds.push_back(std::move(notes));
    return kinds;
}

} // namespace

int SeedEducationIfMissing(CatalogStore& catalog) {
    int put = 0;
    int kindNumber = 0;
    for (Kind& kind : Records()) {
        // Counted before the skip below, so a kind keeps its number, and thereby its ids,
        // whichever other kinds are already there.
        ++kindNumber;
        // One existing record is enough to leave the whole kind alone; built-in records are not
        // mixed into it.
        if (!catalog.List(kind.name, "index", true, 0, 1).empty()) continue;
        int record = 0;
        for (Json& doc : kind.records) {
            // Record numbers in ids start at 1, while "index" starts at 0.
            const std::string id = SeedId(kindNumber, ++record);
            // The double braces matter: they make an object with the member "$oid", where a single
            // pair would make an array of two strings.
            doc["_id"] = {{"$oid", id}};
            doc["created_at"] = "2026-01-01T00:00:00Z";
            doc["updated_at"] = "2026-01-01T00:00:00Z";
            // The fallback turns the 1-based record number back into a 0-based index, for a record
            // without an "index" of its own.
            catalog.Put(kind.name, id, doc.value("index", record - 1), "", doc);
            ++put;
        }
    }
    // With none of the kinds present this is 6 text kinds of 3 records plus 4 kinds of 2, so 26.
    return put;
}

} // namespace devserver

/*
 * Pins down how JSON values and texts are converted in both directions. Writing is compact, keeps
 * the order of members and replaces broken UTF-8. Reading comes in two manners: lenient helpers
 * answer unreadable text with an empty object or no value, while strict ones throw
 * std::invalid_argument. Text nested too deeply is treated by each helper as unreadable text is.
 */
#include "client/VD_Extensions.h"
#include "client/VD_Json.h"

#include <gtest/gtest.h>

namespace {

using Json = VD_Extensions::Json;

// "z" stays ahead of "a", so members are written in the order they were added, not sorted. The
// inner braces become an array because their entries are not name and value pairs.
TEST(JsonConversionTest, ToJsonIsCompactAndKeepsOrder) {
    Json value = {{"z", 1}, {"a", {1, 2.5, "t\"x"}}, {"n", nullptr}, {"b", true}};
    EXPECT_EQ(VD_Extensions::toJson(value), R"({"z":1,"a":[1,2.5,"t\"x"],"n":null,"b":true})");
    EXPECT_EQ(VD_Extensions::toJson(Json::array()), "[]");
}

// Broken UTF-8 in a text (a name typed on an old phone, a truncated reply) is written as U+FFFD,
// the same as the records' writer does, instead of throwing out of the caller.
TEST(JsonConversionTest, BrokenUtf8IsReplacedLikeTheRecordsWriter) {
    // 0xFF can never occur in UTF-8, and E1 80 is a three-byte character without its last byte.
    // Each becomes one U+FFFD, written as the bytes EF BF BD.
    const Json value = {{"name", "ab\xFF"}, {"list", {"\xE1\x80"}}};
    EXPECT_EQ(VD_Extensions::toJson(value),
              "{\"name\":\"ab\xEF\xBF\xBD\",\"list\":[\"\xEF\xBF\xBD\"]}");
    EXPECT_EQ(VD_Extensions::toJson(value), VD_Json::Dump(value));
    // The helpers that write a value on the way also go through it.
    EXPECT_EQ(VD_Extensions::toList(Json::array({Json::array({"\xFF"})})),
              std::vector<std::string>{"[\"\xEF\xBF\xBD\"]"});
    auto table = VD_Extensions::toHashtable(Json{{"k", "\xFF"}});
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)["k"], "\xEF\xBF\xBD");
}

// Three outcomes are kept apart: empty or unreadable text gives an empty object, valid JSON of
// another kind gives no value, and an object gives itself.
TEST(JsonConversionTest, ToHashtable) {
    EXPECT_EQ(VD_Extensions::toHashtable(""), Json::object());
    EXPECT_EQ(VD_Extensions::toHashtable("{not json"), Json::object());
    EXPECT_EQ(VD_Extensions::toHashtable("[1,2]"), std::nullopt);
    EXPECT_EQ(VD_Extensions::toHashtable("5"), std::nullopt);
    // The id is 2^53 + 1, the first whole number a double cannot hold; by way of a double it would
    // come back ending in 992.
    auto table = VD_Extensions::toHashtable(R"({"id":9007199254740993,"f":0.5,"s":"x"})");
    ASSERT_TRUE(table);
    // 64-bit integers stay exact and apart from floats.
    EXPECT_TRUE((*table)["id"].is_number_integer());
    EXPECT_EQ((*table)["id"].get<int64_t>(), 9007199254740993LL);
    EXPECT_TRUE((*table)["f"].is_number_float());
    Json object = {{"k", "v"}};
    EXPECT_EQ(VD_Extensions::toHashtable(object), object);
}

// toJObject and toJArrayList throw on the wrong kind, where toArrayList and arrayListFromJson
// return no value.
TEST(JsonConversionTest, ObjectsArraysAndLists) {
    EXPECT_EQ(VD_Extensions::toJObject(R"({"a":1})")["a"], 1);
    EXPECT_THROW(VD_Extensions::toJObject("[1]"), std::invalid_argument);
    EXPECT_THROW(VD_Extensions::toJObject("{"), std::invalid_argument);
    EXPECT_EQ(VD_Extensions::toJArrayList("[1,2]").size(), 2u);
    EXPECT_THROW(VD_Extensions::toJArrayList("{}"), std::invalid_argument);
    EXPECT_EQ(VD_Extensions::toArrayList("{}"), std::nullopt);
    EXPECT_EQ(VD_Extensions::arrayListFromJson("oops"), std::nullopt);
    EXPECT_EQ(VD_Extensions::toArrayList("[]"), Json::array());
    // Texts are taken as they are, without quotes; other entries become their JSON form, so null
    // turns into the text "null".
    EXPECT_EQ(VD_Extensions::toList(Json::parse(R"(["09 1","a",1,true,null,{"k":"v"}])")),
              (std::vector<std::string>{"09 1", "a", "1", "true", "null", R"({"k":"v"})"}));
}

// Nothing is coerced: a text is not read as a number, nor a number written as a text. One wrong
// entry fails the whole copy.
TEST(JsonConversionTest, TypedCopiesRefuseEntriesOfTheWrongKind) {
    auto table = Json::parse(R"({"a":1,"b":2})");
    EXPECT_EQ((VD_Extensions::ToDictionary<int>(table)),
              (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_THROW(VD_Extensions::ToDictionary<int>(Json::parse(R"({"a":"x"})")), Json::type_error);
    EXPECT_EQ(VD_Extensions::ToGenericList<std::string>(Json::parse(R"(["x","y"])")),
              (std::vector<std::string>{"x", "y"}));
    EXPECT_THROW(VD_Extensions::ToGenericList<std::string>(Json::parse("[1]")), Json::type_error);
    std::vector<std::string> list{"p", "q"};
    auto copy = VD_Extensions::Clone(list);
    copy[0] = "changed";
    EXPECT_EQ(list[0], "p");
}

// Both texts are balanced and valid JSON, so depth is the only reason to refuse them.
TEST(JsonConversionTest, DeepNestingIsRefusedNotWalked) {
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(VD_Extensions::toArrayList(deep), std::nullopt);
    std::string deepObject;
    for (int i = 0; i < 50000; ++i) deepObject += R"({"a":)";
    deepObject += "1" + std::string(50000, '}');
    EXPECT_EQ(VD_Extensions::toHashtable(deepObject), Json::object());
    EXPECT_THROW(VD_Extensions::toJObject(deepObject), std::invalid_argument);
    // Brackets inside texts do not count.
    EXPECT_TRUE(VD_Extensions::JsonDepthWithin(R"({"a":"[[[[[[[[\"[[["})", 1));
    // Two open brackets exceed a limit of 1, while the object above has depth 1 because its
    // brackets, even those after the escaped quote, lie inside a text.
    EXPECT_FALSE(VD_Extensions::JsonDepthWithin("[[1]]", 1));
}

} // namespace

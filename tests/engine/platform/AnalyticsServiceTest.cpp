// The analytics service's events file: one whole line per event, read back in order, with
// values that hold the separators intact, and a torn or damaged line skipped.

#include "engine/platform/AnalyticsService.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::AnalyticsService;

// Each test gets an events file of its own, because the service finds the file through the
// application's data path. That path is shared by the whole process, so TearDown resets it.
class AnalyticsServiceTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::SetPersistentDataPath(folder.path().string()); }
    void TearDown() override { engine::Application::Reset(); }

    static std::string Contents() {
        auto text = engine::Files::ReadAll(AnalyticsService::File());
        // A file that cannot be read counts as empty text.
        return text.value_or("");
    }
    // Writes bytes past the service, to stand for damage. Binary mode keeps line feeds as they are
    // on every platform.
    static void AppendRaw(const std::string& bytes) {
        std::ofstream(AnalyticsService::File(), std::ios::app | std::ios::binary) << bytes;
    }

    testing_support::TempFolder folder;
};

TEST_F(AnalyticsServiceTest, EachEventIsOneWholeLineReadBackInOrder) {
    ASSERT_TRUE(AnalyticsService::CustomEvent("share_on_facebook",
                                              {{"player_id", "p1"}, {"name", "Demo Child"}}));
    ASSERT_TRUE(AnalyticsService::CustomEvent("facebook_friends_invited",
                                              {{"player_id", ""}, {"name", ""}}));
    EXPECT_EQ(AnalyticsService::File(), folder.path() / "analytics-events.log");

    const std::string text = Contents();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(text.back(), '\n');

    const auto events = AnalyticsService::ReadEvents(AnalyticsService::File());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "share_on_facebook");
    EXPECT_EQ(events[0].values,
              (AnalyticsService::Values{{"player_id", "p1"}, {"name", "Demo Child"}}));
    // The exact time cannot be known here. The bound only rules out a time that is zero or was
    // never set.
    EXPECT_GT(events[0].unixSeconds, 1700000000);
    EXPECT_EQ(events[1].name, "facebook_friends_invited");
    EXPECT_EQ(events[1].values, (AnalyticsService::Values{{"player_id", ""}, {"name", ""}}));
}

struct ValueCase {
    const char* name;
    std::string value;
};

class AnalyticsValues : public AnalyticsServiceTest,
                        public ::testing::WithParamInterface<ValueCase> {};

TEST_P(AnalyticsValues, KeepTheirSeparatorsOnOneLine) {
    const std::string& value = GetParam().value;
    // The value goes into the event's name, a key and a value, since a separator in any of the
    // three could break the line.
    ASSERT_TRUE(AnalyticsService::CustomEvent("event " + value, {{"key " + value, value}}));
    const std::string text = Contents();
    // The LineFeed case holds two line feeds of its own. Unescaped, they would make three here
    // instead of one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "not one line";
    const auto events = AnalyticsService::ReadEvents(AnalyticsService::File());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "event " + value);
    EXPECT_EQ(events[0].values, (AnalyticsService::Values{{"key " + value, value}}));
}

// Percent checks that the escape sign is itself escaped: otherwise "100%25 %" would come back as
// "100% %".
INSTANTIATE_TEST_SUITE_P(Values, AnalyticsValues,
                         ::testing::Values(ValueCase{"Empty", ""}, ValueCase{"Tab", "a\tb"},
                                           ValueCase{"Equals", "a=b=c"},
                                           ValueCase{"Percent", "100%25 %"},
                                           ValueCase{"LineFeed", "one\ntwo\r\n"},
                                           ValueCase{"Myanmar", "\xE1\x80\x80\xE1\x80\x81"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsServiceTest, ATornLastLineAndDamagedLinesAreSkipped) {
    ASSERT_TRUE(AnalyticsService::CustomEvent("first", {{"k", "v"}}));
    // Three kinds of damage: a line that is no event, a time that is not a number, and a percent
    // sign without two hex digits after it.
    AppendRaw("not an event at all\n");
    AppendRaw("event\tnot-a-time\tname\n");
    AppendRaw("event\t1\tbad%zzescape\n");
    ASSERT_TRUE(AnalyticsService::CustomEvent("second", {}));
    // A write the process did not finish: no line feed.
    AppendRaw(AnalyticsService::Encode({"torn", {{"k", "v"}}, 1}));

    auto events = AnalyticsService::ReadEvents(AnalyticsService::File());
    // "second" was written after the damaged lines, so finding it shows that a bad line is skipped
    // and does not end the reading.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "first");
    EXPECT_EQ(events[1].name, "second");
    EXPECT_TRUE(events[1].values.empty());
}

TEST_F(AnalyticsServiceTest, AnEventThatCannotBeWrittenIsDropped) {
    engine::LogCapture log;
    // An event without a name is refused. It must not leave a file either, as the next step makes
    // a folder at that same path.
    EXPECT_FALSE(AnalyticsService::CustomEvent("", {}));
    // The events file is a folder: the append fails.
    fs::create_directories(AnalyticsService::File());
    EXPECT_FALSE(AnalyticsService::CustomEvent("share_on_facebook", {}));
    EXPECT_TRUE(log.Contains("The analytics event \"share_on_facebook\" was dropped"));
    // A missing file gives an empty list, not an error.
    EXPECT_TRUE(AnalyticsService::ReadEvents(folder.path() / "missing.log").empty());
}

} // namespace

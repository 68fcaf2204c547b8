// The main of every test program: GoogleTest with the process-wide state reset before each test,
// so that no test sees what one before it left (a popup flag, a filled slot, a singleton).
#include "tests/support/state/StateReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace testing_support {
namespace {

std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    // Before the fixture is made: its SetUp starts from the state a fresh process has.
    void OnTestStart(const ::testing::TestInfo&) override { ResetProcessState(); }
};

} // namespace

bool AddStateReset(void (*reset)()) {
    auto& resets = Resets();
    if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
    return true;
}

void ResetProcessState() {
    for (auto* reset : Resets()) reset();
}

} // namespace testing_support

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new testing_support::ResetBeforeEachTest);
    return RUN_ALL_TESTS();
}

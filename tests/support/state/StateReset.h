#pragma once
// The one reset of the process-wide state that every test program runs before each of its tests
// (the test main's listener), whatever the order the tests run in. Each layer's part lives in a
// file of its own here; the build compiles into a test program the parts of the layers it links.

namespace testing_support {

// Adds a part of the reset; the parts run in the order added. Called at static initialisation.
bool AddStateReset(void (*reset)());
// Runs every part: what the listener does before each test.
void ResetProcessState();

} // namespace testing_support

// The named-event broadcaster: signatures, order, changes during delivery, threads.
#include "engine/core/Messenger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace engine;

namespace {

// Checks a broadcaster whose listeners are looked up by message name together with argument types.
// The tests register lambdas, call Invoke and compare what the lambdas recorded; delivery has
// ended when Invoke returns, so the results can be read on the next line. The listener tables are
// static and shared by the tests, and the lambdas hold references to locals of the test body.
// TearDown therefore empties the tables, or a later Invoke could run a lambda whose captured
// variables are gone.
class MessengerTest : public ::testing::Test {
protected:
    void TearDown() override { Messenger::Cleanup(); }
};

TEST_F(MessengerTest, DeliversInSubscriptionOrderPerSignature) {
    std::vector<std::string> seen;
    Messenger::AddListener(MessageName("Changed"), [&] { seen.push_back("a"); });
    Messenger::AddListener(MessageName("Changed"), [&] { seen.push_back("b"); });
    Messenger::AddListener<int>(MessageName("Changed"),
                                [&](int v) { seen.push_back("int " + std::to_string(v)); });
    Messenger::AddListener<int, std::string>(MessageName("Changed"), [&](int v, std::string s) {
        seen.push_back(std::to_string(v) + s);
    });
    Messenger::Invoke(MessageName("Changed"));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    seen.clear();
    Messenger::Invoke<int>(MessageName("Changed"), 4);
    EXPECT_EQ(seen, (std::vector<std::string>{"int 4"}));
    seen.clear();
    Messenger::Invoke<int, std::string>(MessageName("Changed"), 1, "x");
    EXPECT_EQ(seen, (std::vector<std::string>{"1x"}));
}

TEST_F(MessengerTest, NameWithoutListenersIsANoOp) {
    Messenger::Invoke(MessageName("Nobody"));
    Messenger::Invoke<float>(MessageName("Nobody"), 1.0f);
    EXPECT_EQ(Messenger::ListenerCount(MessageName("Nobody")), 0u);
}

TEST_F(MessengerTest, RemovalDropsEntryWhenEmpty) {
    int calls = 0;
    auto id = Messenger::AddListener(MessageName("E"), [&] { ++calls; });
    EXPECT_EQ(Messenger::ListenerCount(MessageName("E")), 1u);
    EXPECT_TRUE(Messenger::RemoveListener(MessageName("E"), id));
    EXPECT_FALSE(Messenger::RemoveListener(MessageName("E"), id));
    EXPECT_EQ(Messenger::ListenerCount(MessageName("E")), 0u);
    Messenger::Invoke(MessageName("E"));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Messenger::RemoveListener<int>(MessageName("E"), id))
        << "another signature is another table";
}

TEST_F(MessengerTest, ChangesDuringDeliveryNeitherCrashNorSkip) {
    std::vector<std::string> seen;
    ListenerId second = 0, selfId = 0;
    // The id exists once AddListener has returned, so the lambda captures selfId by reference and
    // reads it during Invoke, after the assignment.
    selfId = Messenger::AddListener(MessageName("E"), [&] {
        seen.push_back("first");
        Messenger::RemoveListener(MessageName("E"), selfId); // removes itself
        Messenger::RemoveListener(MessageName("E"), second); // and a later one
        Messenger::AddListener(MessageName("E"), [&] { seen.push_back("added"); });
    });
    second = Messenger::AddListener(MessageName("E"), [&] { seen.push_back("second"); });
    Messenger::AddListener(MessageName("E"), [&] { seen.push_back("third"); });
    Messenger::Invoke(MessageName("E"));
    // The first listener removes "second" before its turn, so it is passed over; "third" keeps its
    // turn, and the listener added midway waits for the next Invoke.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "third"}));
    seen.clear();
    Messenger::Invoke(MessageName("E"));
    // With "first" gone, nothing adds another listener, and the added one comes after "third".
    EXPECT_EQ(seen, (std::vector<std::string>{"third", "added"}));
}

TEST_F(MessengerTest, ConcurrentAddRemoveAndInvoke) {
    std::atomic<int> calls{0};
    Messenger::AddListener<int>(MessageName("T"), [&](int) { calls.fetch_add(1); });
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop) {
            auto id =
                Messenger::AddListener<int>(MessageName("T"), [&](int) { calls.fetch_add(1); });
            Messenger::RemoveListener<int>(MessageName("T"), id);
        }
    });
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([] {
            for (int i = 0; i < 2000; ++i) Messenger::Invoke<int>(MessageName("T"), i);
        });
    for (auto& s : senders) s.join();
    // Set after the senders have joined, so that listeners come and go during the whole of the
    // sending.
    stop = true;
    churn.join();
    // Four threads send 2000 messages each, 8000 calls for the permanent listener; the short-lived
    // ones add a varying number, hence a lower bound.
    EXPECT_GE(calls.load(), 8000) << "the permanent listener saw every delivery";
}

} // namespace

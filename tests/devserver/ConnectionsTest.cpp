// The server's connections: one server per port, body limits, and slow or idle clients that must
// not keep others waiting.
#include "tests/devserver/ServerFixture.h"

namespace devserver_test {
namespace {

TEST_F(ServerTest, ASecondServerRefusesThePortTheFirstHolds) {
    devserver::DevServerOptions options = options_;
    options.dataDir = (root_ / "second-data").string();
    devserver::DevServer second(options);
    EXPECT_EQ(second.Start("127.0.0.1", port_), -1)
        << "two servers on one port split the connections between two databases";
    EXPECT_NE(second.BindError().find("in use"), std::string::npos) << second.BindError();
    EXPECT_EQ(client_->Get("/check_connection").status, 200) << "the first one still serves";
}

} // namespace
} // namespace devserver_test

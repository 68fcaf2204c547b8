// The account records against the local platform server: registration, authorization, signed
// counter and player updates, and a logout that ends the token's use.
#include "accounts/VD_Player.h"
#include "accounts/VD_PlayerBase.h"
#include "accounts/VD_User.h"
#include "profile/VD_Profile.h"
#include "tests/client/DevServerPeerFixture.h"

namespace {

using client_test::DevServerPeer;

TEST_F(DevServerPeer, AnAccountSignsUpChangesItsPlayerAndSignsOut) {
    std::string reply = Wait([](auto cb) {
        VD_User::Register("Peer", "peer", "peer@example.com", 6, "01/02/2020", "Male", "", "",
                          "peer-pass-1", cb);
    });
    ASSERT_TRUE(VD_User::LoggedIn()) << reply;
    const std::string playerId = VD_Player::ID();
    ASSERT_FALSE(playerId.empty());
    EXPECT_EQ(VD_User::User().player_id, playerId);
    EXPECT_EQ(VD_User::User().email, "peer@example.com");

    reply = Wait([](auto cb) { VD_User::Authorize(cb); });
    EXPECT_EQ(VD_Player::ID(), playerId) << reply;

    // Signed with the stored keys; the server reads them back.
    reply = Wait([](auto cb) { VD_PlayerBase::AddCustomDataField("share_count", 1, cb); });
    reply = Wait([](auto cb) { VD_PlayerBase::AddCustomDataField("share_count", 1, cb); });
    EXPECT_EQ(VD_Player::Player()->custom_data.value("share_count", 0), 2) << reply;

    reply = Wait([](auto cb) { VD_Player::UpdateUserInfo("Female", "Mya", cb); });
    EXPECT_EQ(VD_Player::Player()->nickname, "Mya") << reply;
    EXPECT_EQ(VD_Player::Player()->custom_data.value("share_count", 0), 2);

    reply = Wait([](auto cb) { VD_User::Logout(cb); });
    VD_Profile::User("");
    VD_Profile::Player("");
    // The kept token no longer signs anybody in.
    reply = Wait([](auto cb) { VD_User::Authorize(cb); });
    EXPECT_FALSE(VD_User::LoggedIn()) << reply;
    EXPECT_NE(reply.find("\"code\":401"), std::string::npos) << reply;
}

} // namespace

#include "devserver/store/PhoneCodeStore.h"

#include "devserver/Crypto.h"

namespace devserver {

PhoneCodeStore::Issued PhoneCodeStore::Issue(const std::string& phone, const std::string& userId) {
    std::string hex = Crypto::RandomHex(4);
    Issued issued;
    issued.code = std::to_string(std::stoul(hex, nullptr, 16) % 1000000);
    issued.code.insert(0, 6 - issued.code.size(), '0');
    issued.ticket = Crypto::RandomHex(16);
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Prepare("INSERT OR REPLACE INTO phone_checks (phone, user_id, code, expires_at, attempts, "
               "verified, ticket) VALUES (?, ?, ?, ?, 0, 0, ?)")
        .Bind(1, phone)
        .Bind(2, userId)
        .Bind(3, issued.code)
        .Bind(4, context_.Now() + kCodeLifetimeSeconds)
        .Bind(5, Crypto::Sha256Hex(issued.ticket))
        .Run();
    return issued;
}

std::string PhoneCodeStore::UserOfTicket(const std::string& phone, const std::string& ticket) {
    if (ticket.empty()) return {};
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare("SELECT user_id FROM phone_checks WHERE phone = ? AND ticket = ?");
    st.Bind(1, phone).Bind(2, Crypto::Sha256Hex(ticket));
    return st.Step() ? st.Text(0) : std::string();
}

int PhoneCodeStore::Check(const std::string& phone, const std::string& userId,
                          const std::string& code) {
    Database& db = context_.Db();
    return db.Transaction([&] {
        auto st = db.Prepare("SELECT code, expires_at, attempts, verified FROM phone_checks "
                             "WHERE phone = ? AND user_id = ?");
        st.Bind(1, phone).Bind(2, userId);
        if (!st.Step()) return 404;
        const bool expired = st.Int(1) <= context_.Now();
        if (st.Int(3) != 0 && Crypto::ConstantTimeEquals(st.Text(0), code))
            return expired ? 410 : 200;
        if (st.Int(2) >= 5) return 429;
        if (expired) return 410;
        bool match = Crypto::ConstantTimeEquals(st.Text(0), code);
        // A code entered rightly starts the time the app has to store the number.
        db.Prepare("UPDATE phone_checks SET attempts = attempts + ?, verified = ?, "
                   "expires_at = CASE WHEN ? THEN ? ELSE expires_at END "
                   "WHERE phone = ? AND user_id = ?")
            .Bind(1, match ? 0 : 1)
            .Bind(2, match ? 1 : 0)
            .Bind(3, match ? 1 : 0)
            .Bind(4, context_.Now() + kVerifiedLifetimeSeconds)
            .Bind(5, phone)
            .Bind(6, userId)
            .Run();
        return match ? 200 : 400;
    });
}

bool PhoneCodeStore::IsVerified(const std::string& phone, const std::string& userId) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare("SELECT verified, expires_at FROM phone_checks "
                         "WHERE phone = ? AND user_id = ?");
    st.Bind(1, phone).Bind(2, userId);
    return st.Step() && st.Int(0) != 0 && st.Int(1) > context_.Now();
}

bool PhoneCodeStore::TakeVerified(const std::string& phone, const std::string& userId) {
    Database& db = context_.Db();
    return db.Transaction([&] {
        auto st = db.Prepare("SELECT verified, expires_at FROM phone_checks "
                             "WHERE phone = ? AND user_id = ?");
        st.Bind(1, phone).Bind(2, userId);
        if (!st.Step() || st.Int(0) == 0 || st.Int(1) <= context_.Now()) return false;
        db.Prepare("DELETE FROM phone_checks WHERE phone = ? AND user_id = ?")
            .Bind(1, phone)
            .Bind(2, userId)
            .Run();
        return true;
    });
}

} // namespace devserver

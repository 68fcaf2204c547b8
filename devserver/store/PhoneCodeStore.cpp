/*
 * Issues six-digit codes for phone numbers and checks what users type against them. One row per
 * number holds the code, its expiry, the count of wrong tries and whether it was confirmed.
 * Issuing a new code overwrites the row, which resets the tries and drops an earlier confirmation.
 */
#include "devserver/store/PhoneCodeStore.h"

#include "devserver/Crypto.h"

namespace devserver {

std::string PhoneCodeStore::Issue(const std::string& phone) {
    std::string hex = Crypto::RandomHex(4);
    std::string code = std::to_string(std::stoul(hex, nullptr, 16) % 1000000);
    // Pads with leading zeros to six digits: 4217 becomes "004217". The remainder above has at
    // most six digits, so the count can't go negative.
    code.insert(0, 6 - code.size(), '0');
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    db.Prepare("INSERT OR REPLACE INTO phone_codes (phone, code, expires_at, attempts, verified) "
               "VALUES (?, ?, ?, 0, 0)")
        .Bind(1, phone)
        .Bind(2, code)
        .Bind(3, context_.Now() + 600)
        .Run();
    return code;
}

int PhoneCodeStore::Check(const std::string& phone, const std::string& code) {
    Database& db = context_.Db();
    // Reading and updating the row in one transaction keeps parallel guesses from sharing the same
    // attempt count.
    return db.Transaction([&] {
        auto st = db.Prepare("SELECT code, expires_at, attempts, verified FROM phone_codes "
                             "WHERE phone = ?");
        st.Bind(1, phone);
        if (!st.Step()) return 404;
        // A code that was already confirmed is accepted again, even after its expiry, so a user
        // who finished on the web page can send the same code to "/sms/verify".
        if (st.Int(3) != 0 && Crypto::ConstantTimeEquals(st.Text(0), code)) return 200;
        // Five wrong codes raise attempts from 0 to 5; the sixth try gets 429 even if it is right.
        // This comes before the expiry test, so a used-up and expired code reports 429.
        if (st.Int(2) >= 5) return 429;
        if (st.Int(1) <= context_.Now()) return 410;
        bool match = Crypto::ConstantTimeEquals(st.Text(0), code);
        db.Prepare("UPDATE phone_codes SET attempts = attempts + ?, verified = ? WHERE phone = ?")
            .Bind(1, match ? 0 : 1)
            .Bind(2, match ? 1 : 0)
            .Bind(3, phone)
            .Run();
        return match ? 200 : 400;
    });
}

// Expiry plays no part here: a confirmation lasts until the row's flag is reset. A number with no
// row is unverified.
bool PhoneCodeStore::IsVerified(const std::string& phone) {
    Database& db = context_.Db();
    std::lock_guard lock(db.Mutex());
    auto st = db.Prepare("SELECT verified FROM phone_codes WHERE phone = ?");
    st.Bind(1, phone);
    return st.Step() && st.Int(0) != 0;
}

} // namespace devserver

/*
 * Checks the account store and the token issuer directly, with no HTTP in between. The account
 * tests write to a JSON file in a temporary directory and look at both the answers and the file
 * itself. The token tests share a fixture whose clock is a plain number, so a test ages a token by
 * adding seconds. Both parts meet in the token generation: replacing a password raises it on the
 * account, and a token carries the value it was issued with.
 */
#include "devcloud/Accounts.h"
#include "devcloud/AtomicFile.h"
#include "devcloud/TokenIssuer.h"
#include "tools/devcloud/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sys/stat.h>

namespace lv::devcloud {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Keeps only the permission bits, since st_mode also holds the file type. If stat fails, the
// zeroed struct gives 0, which no caller here expects.
unsigned ModeOf(const fs::path& p) {
    struct stat st{};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

TEST(Accounts, ChecksTheEmailAndThePassword) {
    TempDir dir;
    Accounts accounts(dir.Path() / "accounts.json", HashStrength::Minimal);
    const Account added = accounts.Add("Ann@Example.org", "s3cret pass", "Ann");
    // The address is stored in lower case, which is why the differently cased sign-ins below find
    // the same account.
    EXPECT_EQ(added.email, "ann@example.org");
    EXPECT_EQ(added.localId.size(), 28u);

    const struct {
        const char* email;
        const char* password;
        Accounts::Check expected;
    } cases[] = {
        {"ann@example.org", "s3cret pass", Accounts::Check::Ok},
        {"ANN@EXAMPLE.ORG", "s3cret pass", Accounts::Check::Ok},
        {"ann@example.org", "s3cret pas", Accounts::Check::InvalidPassword},
        {"ann@example.org", "S3cret pass", Accounts::Check::InvalidPassword},
        {"bob@example.org", "s3cret pass", Accounts::Check::EmailNotFound},
    };
    for (const auto& c : cases) {
        Account found;
        EXPECT_EQ(accounts.Verify(c.email, c.password, &found), c.expected) << c.email << " " << c.password;
        if (c.expected == Accounts::Check::Ok) {
            // The account is compared only after Ok; what a failed check leaves in it is not part
            // of this test.
            EXPECT_EQ(found.localId, added.localId);
        }
    }
}

TEST(Accounts, StoresOnlyAPasswordHashInAnOwnerOnlyFile) {
    TempDir dir;
    const fs::path file = dir.Path() / "accounts.json";
    const std::string password = "correct horse battery";
    {
        // The inner scope ends this store before the file is read, so the checks below and the
        // reopened store depend on what reached the disk.
        Accounts accounts(file, HashStrength::Minimal);
        accounts.Add("ann@example.org", password, "Ann");
    }
    const std::string text = *ReadWholeFile(file);
    EXPECT_EQ(text.find(password), std::string::npos);
    // One word of the password is searched for as well, so storing just a part of it would also
    // fail.
    EXPECT_EQ(text.find("correct"), std::string::npos);
    EXPECT_EQ(ModeOf(file), 0600u);
    const auto stored = nlohmann::json::parse(text)["users"][0]["passwordHash"].get<std::string>();
    // The stored string carries its own salt and cost settings, so libsodium needs nothing else to
    // check it. It returns 0 on a match.
    EXPECT_EQ(crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()), 0);

    Accounts reopened(file, HashStrength::Minimal);
    EXPECT_EQ(reopened.Verify("ann@example.org", password), Accounts::Check::Ok);
}

TEST(Accounts, ReplacingAPasswordNeedsConsentAndRetiresTheOldOne) {
    TempDir dir;
    Accounts accounts(dir.Path() / "accounts.json", HashStrength::Minimal);
    const Account first = accounts.Add("ann@example.org", "one", "Ann");
    // Differs only in case, so it is the same account. Without the fourth argument the call
    // throws, and the old password must keep working.
    EXPECT_THROW(accounts.Add("ANN@example.org", "two", ""), AccountError);
    EXPECT_EQ(accounts.Verify("ann@example.org", "one"), Accounts::Check::Ok);

    const Account second = accounts.Add("ann@example.org", "two", "", true);
    // The id stays, so whatever is filed under it still belongs to the user. The empty display
    // name keeps the old one instead of erasing it.
    EXPECT_EQ(second.localId, first.localId);
    EXPECT_EQ(second.displayName, "Ann");
    EXPECT_GT(second.tokenGeneration, first.tokenGeneration);
    EXPECT_EQ(accounts.Verify("ann@example.org", "one"), Accounts::Check::InvalidPassword);
    EXPECT_EQ(accounts.Verify("ann@example.org", "two"), Accounts::Check::Ok);

    for (const char* bad : {"", "no-at-sign", "@example.org", "ann@", "a b@example.org", "a@b@c", "ann@.org"})
        EXPECT_THROW(accounts.Add(bad, "pw", ""), AccountError) << bad;
    // A well-formed, unused address, so only the empty password can be the reason for the refusal.
    EXPECT_THROW(accounts.Add("new@example.org", "", ""), AccountError);
}

// Member order matters: the issuer's initialiser uses dir for its key file, and its clock reads
// now through this, so both are declared before it.
struct TokenTest : ::testing::Test {
    TempDir dir;
    std::int64_t now = 1'700'000'000;
    Account ann{"ANN0000000000000000000000000", "ann@example.org", "Ann", "", 3};
    TokenIssuer issuer{TokenIssuer::LoadOrCreateKey(dir.Path() / "token.key"), std::chrono::seconds(60),
                       [this] { return now; }};
};

TEST_F(TokenTest, AnIdTokenNamesItsUserUntilItExpires) {
    const std::string token = issuer.IssueIdToken(ann);
    TokenIssuer::Claims claims;
    ASSERT_EQ(issuer.VerifyIdToken(token, claims), TokenIssuer::Status::Valid);
    EXPECT_EQ(claims.localId, ann.localId);
    EXPECT_EQ(claims.tokenGeneration, 3u);
    now += 59;
    EXPECT_EQ(issuer.VerifyIdToken(token, claims), TokenIssuer::Status::Valid);
    // The age is now exactly 60 s, the whole lifetime: the last valid second is 59.
    now += 1;
    EXPECT_EQ(issuer.VerifyIdToken(token, claims), TokenIssuer::Status::Expired);
    // Refresh tokens do not expire with time.
    const std::string refresh = issuer.IssueRefreshToken(ann);
    now += 1'000'000;
    EXPECT_EQ(issuer.VerifyRefreshToken(refresh, claims), TokenIssuer::Status::Valid);
    EXPECT_EQ(claims.localId, ann.localId);
}

TEST_F(TokenTest, RefusesForgedSwappedAndBrokenTokens) {
    const std::string id = issuer.IssueIdToken(ann);
    const std::string refresh = issuer.IssueRefreshToken(ann);
    TempDir otherDir;
    const TokenIssuer stranger(TokenIssuer::LoadOrCreateKey(otherDir.Path() / "token.key"));

    std::string tampered = id;
    const auto dot = tampered.find('.');
    // Changes one character after the first dot. Choosing B when it is already A guarantees that
    // the token really differs.
    tampered[dot + 5] = tampered[dot + 5] == 'A' ? 'B' : 'A';

    // An id token with one extra character, a refresh token and a token signed with another key
    // get the same answer as plain garbage.
    const std::string notTokens[] = {"", "abc", "a.b.c", "...", id + "x", tampered, refresh,
                                     stranger.IssueIdToken(ann), std::string(5000, 'a')};
    TokenIssuer::Claims claims;
    for (const auto& t : notTokens)
        EXPECT_EQ(issuer.VerifyIdToken(t, claims), TokenIssuer::Status::Malformed) << t;
    EXPECT_EQ(issuer.VerifyRefreshToken(id, claims), TokenIssuer::Status::Malformed);
}

TEST_F(TokenTest, TheSigningKeyIsKeptOwnerOnlyAndReusedAfterARestart) {
    const fs::path keyFile = dir.Path() / "token.key";
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    // Loading from the same path must read the existing key. A newly made one would refuse the
    // token below, as the stranger's key shows above.
    const TokenIssuer restarted(TokenIssuer::LoadOrCreateKey(keyFile), std::chrono::seconds(60), [this] { return now; });
    TokenIssuer::Claims claims;
    EXPECT_EQ(restarted.VerifyIdToken(issuer.IssueIdToken(ann), claims), TokenIssuer::Status::Valid);
}

}  // namespace
}  // namespace lv::devcloud

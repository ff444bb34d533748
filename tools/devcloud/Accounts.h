#pragma once
// The identity service's accounts: e-mail, display name and a libsodium password hash.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lv::devcloud {

struct Account {
    std::string localId;
    std::string email;  // lower case
    std::string displayName;
    std::string passwordHash;  // crypto_pwhash_str form, never the password
    // Raised when the password is replaced; tokens carry it, so older ones stop working.
    std::uint64_t tokenGeneration = 0;
};

// Interactive is libsodium's cost for logins; Minimal exists so tests stay quick.
enum class HashStrength { Interactive, Minimal };

struct AccountError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Accounts {
public:
    enum class Check { Ok, EmailNotFound, InvalidPassword };

    // Loads the accounts file when it exists; throws when it cannot be read.
    explicit Accounts(std::filesystem::path file, HashStrength strength = HashStrength::Interactive);

    // Adds an account, or with `replace` gives an existing one a new password (and display
    // name when one is given). Throws AccountError for a bad e-mail, an empty password, an
    // existing account without `replace`, or a failed write (nothing changed then).
    Account Add(std::string_view email, std::string_view password, std::string_view displayName,
                bool replace = false);

    // Ok comes with the account.
    Check Verify(std::string_view email, std::string_view password, Account* account = nullptr) const;

    std::optional<Account> FindById(std::string_view localId) const;
    std::optional<Account> FindByEmail(std::string_view email) const;

    static bool IsPlausibleEmail(std::string_view email);
    static std::string NormalizeEmail(std::string_view email);

private:
    void Save(const std::vector<Account>& accounts) const;

    std::filesystem::path _file;
    HashStrength _strength;
    mutable std::mutex _mutex;
    std::vector<Account> _accounts;
};

}  // namespace lv::devcloud

/*
 * Keeps the accounts in memory and mirrors them in one JSON file, read once by the constructor.
 * Add prepares a changed copy of the list, stores it through Save and only then makes it current,
 * so memory never gets ahead of the file. Lookups hand out copies made under the mutex, which lets
 * Verify do its slow hashing without holding it. E-mails are compared in lower case throughout.
 */
#include "devcloud/Accounts.h"

#include "devcloud/AtomicFile.h"
#include "devcloud/Crypto.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sodium.h>

namespace lv::devcloud {
namespace {

using nlohmann::json;

constexpr std::string_view kIdAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

Accounts::Accounts(std::filesystem::path file, HashStrength strength)
    : _file(std::move(file)), _strength(strength) {
    // libsodium has to be initialised before its other functions are used.
    InitSodium();
    const auto text = ReadWholeFile(_file);
    // With nothing to read the list starts empty, and the first Add creates the file.
    if (!text) return;
    try {
        const json doc = json::parse(*text);
        for (const auto& u : doc.at("users")) {
            Account a;
            a.localId = u.at("localId").get<std::string>();
            // Taken as it stands: FindByEmail compares with a lower-case address, so the file has
            // to hold it that way.
            a.email = u.at("email").get<std::string>();
            a.displayName = u.value("displayName", "");
            a.passwordHash = u.at("passwordHash").get<std::string>();
            // Optional, like the display name; a missing key counts as 0, whereas at() throws for
            // the required ones.
            a.tokenGeneration = u.value("tokenGeneration", std::uint64_t{0});
            _accounts.push_back(std::move(a));
        }
    } catch (const json::exception& e) {
        throw std::runtime_error("unreadable accounts file " + _file.string() + ": " + e.what());
    }
}

// Checks the shape only: one @ with text on both sides, no blanks or control characters, and no
// stray dots in the domain. A domain without a dot passes, as in a@b.
bool Accounts::IsPlausibleEmail(std::string_view email) {
    if (email.size() > 254) return false;
    const auto at = email.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= email.size()) return false;
    if (email.find('@', at + 1) != std::string_view::npos) return false;
    for (const char ch : email) {
        // As a signed char, a byte above 0x7F would be negative and fail the test for control
        // characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    const auto domain = email.substr(at + 1);
    return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string_view::npos;
}

// Changes only A to Z, independent of the locale; other bytes pass through.
std::string Accounts::NormalizeEmail(std::string_view email) {
    std::string out(email);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

Account Accounts::Add(std::string_view email, std::string_view password, std::string_view displayName,
                      bool replace) {
    if (!IsPlausibleEmail(email)) throw AccountError("not an e-mail address: " + std::string(email));
    if (password.empty()) throw AccountError("the password is empty");
    const std::string normalized = NormalizeEmail(email);

    // Hashed before the lock is taken, because it is slow and would hold up every lookup.
    std::string hash(crypto_pwhash_STRBYTES, '\0');
    const bool minimal = _strength == HashStrength::Minimal;
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(),
                          minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw AccountError("out of memory while hashing the password");
    // The buffer has a fixed size, and the text ends at its first zero byte; the padding must not
    // reach the file.
    hash.resize(std::char_traits<char>::length(hash.c_str()));

    // Held until the new list is in place, so two calls cannot start from the same list and lose
    // one of the changes.
    std::lock_guard lock(_mutex);
    std::vector<Account> next = _accounts;
    auto it = std::find_if(next.begin(), next.end(), [&](const Account& a) { return a.email == normalized; });
    if (it != next.end()) {
        if (!replace) throw AccountError("an account with this e-mail exists already: " + normalized);
        it->passwordHash = hash;
        if (!displayName.empty()) it->displayName = std::string(displayName);
        ++it->tokenGeneration;
    } else {
        Account a;
        // Draws again in the unlikely case that the id is taken.
        do {
            a.localId = RandomString(28, kIdAlphabet);
        } while (std::any_of(next.begin(), next.end(), [&](const Account& o) { return o.localId == a.localId; }));
        a.email = normalized;
        a.displayName = std::string(displayName);
        a.passwordHash = hash;
        next.push_back(a);
        // push_back may move the elements, so the iterator has to be taken afresh.
        it = next.end() - 1;
    }
    Account result = *it;
    // Throws when the write fails, which leaves _accounts as it was.
    Save(next);
    _accounts = std::move(next);
    return result;
}

// Takes no lock itself: Add calls it with the mutex held, and locking that again would be
// undefined. Mode 0600 limits the file to its owner, since it holds password hashes.
void Accounts::Save(const std::vector<Account>& accounts) const {
    json users = json::array();
    for (const auto& a : accounts)
        users.push_back({{"localId", a.localId}, {"email", a.email}, {"displayName", a.displayName},
                         {"passwordHash", a.passwordHash}, {"tokenGeneration", a.tokenGeneration}});
    if (auto error = WriteFileAtomically(_file, json{{"users", users}}.dump(2) + "\n", 0600))
        throw AccountError("cannot store the accounts: " + *error);
}

// Works on a copy, so a password replaced meanwhile does not disturb the check, and the account
// handed out is the one whose hash was compared. account may be null and is written only on Ok.
Accounts::Check Accounts::Verify(std::string_view email, std::string_view password, Account* account) const {
    const auto found = FindByEmail(email);
    if (!found) return Check::EmailNotFound;
    // Slow on purpose, so it runs outside the lock.
    if (crypto_pwhash_str_verify(found->passwordHash.c_str(), password.data(), password.size()) != 0)
        return Check::InvalidPassword;
    if (account) *account = *found;
    return Check::Ok;
}

std::optional<Account> Accounts::FindById(std::string_view localId) const {
    std::lock_guard lock(_mutex);
    for (const auto& a : _accounts)
        if (a.localId == localId) return a;
    return std::nullopt;
}

std::optional<Account> Accounts::FindByEmail(std::string_view email) const {
    const std::string normalized = NormalizeEmail(email);
    std::lock_guard lock(_mutex);
    for (const auto& a : _accounts)
        if (a.email == normalized) return a;
    return std::nullopt;
}

}  // namespace lv::devcloud

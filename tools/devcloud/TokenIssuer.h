#pragma once
// ID tokens and refresh tokens: HMAC-signed, so they outlive a restart of the stand-in
// without a token table, and stop working when the account's password is replaced.
#include "devcloud/Accounts.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace lv::devcloud {

class TokenIssuer {
public:
    // Seconds since the epoch; tests pass their own clock.
    using Clock = std::function<std::int64_t()>;
    static std::int64_t SystemClock();

    struct Claims {
        std::string localId;
        std::uint64_t tokenGeneration = 0;
        std::int64_t expiresAt = 0;  // 0 for refresh tokens
    };
    enum class Status { Valid, Malformed, Expired };

    TokenIssuer(std::string key, std::chrono::seconds lifetime = std::chrono::hours(1),
                Clock clock = SystemClock);

    // The signing key in `file` (owner-only), made on first use.
    static std::string LoadOrCreateKey(const std::filesystem::path& file);

    std::string IssueIdToken(const Account& account) const;
    std::string IssueRefreshToken(const Account& account) const;

    // Checks the signature, the kind of token and, for ID tokens, the expiry. Whether the
    // account still exists with this generation is the caller's question.
    Status VerifyIdToken(std::string_view token, Claims& claims) const;
    Status VerifyRefreshToken(std::string_view token, Claims& claims) const;

    std::int64_t LifetimeSeconds() const { return _lifetime.count(); }

private:
    std::string Sign(const std::string& payload) const;
    Status Verify(std::string_view token, std::string_view use, Claims& claims) const;

    std::string _key;
    std::chrono::seconds _lifetime;
    Clock _clock;
};

}  // namespace lv::devcloud

/*
 * Issues and checks tokens of the form header.payload.signature, with the parts base64url encoded.
 * The issue methods build a JSON payload and hand it to Sign; both verify methods go through
 * Verify, which recomputes the signature with the same key before it decodes the payload, then
 * compares token_use so a refresh token cannot pass as an ID token. The object keeps just the key,
 * lifetime and clock, so a token carries what is needed to judge it, including the generation the
 * caller compares.
 */
#include "devcloud/TokenIssuer.h"

#include "devcloud/AtomicFile.h"
#include "devcloud/Crypto.h"

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <stdexcept>

namespace lv::devcloud {
namespace {

using nlohmann::json;

// Verify compares the header with this exact text, so a token cannot pick its algorithm; changing
// one character here makes earlier tokens Malformed.
const std::string kHeader = R"({"alg":"HS256","typ":"JWT"})";

}  // namespace

std::int64_t TokenIssuer::SystemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TokenIssuer::TokenIssuer(std::string key, std::chrono::seconds lifetime, Clock clock)
    : _key(std::move(key)), _lifetime(lifetime), _clock(std::move(clock)) {
    if (_key.size() != crypto_auth_hmacsha256_KEYBYTES) throw std::invalid_argument("token key size");
    if (_lifetime.count() <= 0) throw std::invalid_argument("token lifetime must be positive");
}

std::string TokenIssuer::LoadOrCreateKey(const std::filesystem::path& file) {
    InitSodium();
    if (auto existing = ReadWholeFile(file)) {
        std::string key;
        // A damaged file is an error and is not replaced, since a new key would void the tokens
        // signed with the old one.
        if (!Base64UrlDecode(*existing, key) || key.size() != crypto_auth_hmacsha256_KEYBYTES)
            throw std::runtime_error("unreadable token key file " + file.string());
        return key;
    }
    std::string key(crypto_auth_hmacsha256_KEYBYTES, '\0');
    crypto_auth_hmacsha256_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // Stored before it is returned, so no token is signed with a key that a restart would lose.
    if (auto error = WriteFileAtomically(file, Base64UrlEncode(key), 0600))
        throw std::runtime_error("cannot store the token key: " + *error);
    return key;
}

std::string TokenIssuer::Sign(const std::string& payload) const {
    const std::string body = Base64UrlEncode(kHeader) + "." + Base64UrlEncode(payload);
    return body + "." + Base64UrlEncode(HmacSha256(_key, body));
}

std::string TokenIssuer::IssueIdToken(const Account& account) const {
    // Read once, so exp is exactly iat plus the lifetime: 1000 and 3600 give 4600.
    const std::int64_t now = _clock();
    return Sign(json{{"iss", "lumivale-devcloud"}, {"sub", account.localId}, {"user_id", account.localId},
                     {"email", account.email}, {"iat", now}, {"exp", now + _lifetime.count()},
                     {"gen", account.tokenGeneration}, {"token_use", "id"}}
                    .dump());
}

std::string TokenIssuer::IssueRefreshToken(const Account& account) const {
    // A random nonce keeps two refresh tokens of the same second apart.
    return Sign(json{{"sub", account.localId}, {"iat", _clock()}, {"gen", account.tokenGeneration},
                     {"nonce", RandomString(16, "abcdefghijklmnopqrstuvwxyz0123456789")},
                     {"token_use", "refresh"}}
                    .dump());
}

TokenIssuer::Status TokenIssuer::VerifyIdToken(std::string_view token, Claims& claims) const {
    return Verify(token, "id", claims);
}

TokenIssuer::Status TokenIssuer::VerifyRefreshToken(std::string_view token, Claims& claims) const {
    return Verify(token, "refresh", claims);
}

TokenIssuer::Status TokenIssuer::Verify(std::string_view token, std::string_view use, Claims& claims) const {
    if (token.size() > 4096) return Status::Malformed;
    const auto dot2 = token.rfind('.');
    if (dot2 == std::string_view::npos) return Status::Malformed;
    const auto body = token.substr(0, dot2);
    std::string mac;
    if (!Base64UrlDecode(token.substr(dot2 + 1), mac) || !ConstantTimeEquals(mac, HmacSha256(_key, body)))
        return Status::Malformed;
    const auto dot1 = body.find('.');
    std::string header, payload;
    if (dot1 == std::string_view::npos || !Base64UrlDecode(body.substr(0, dot1), header) || header != kHeader ||
        !Base64UrlDecode(body.substr(dot1 + 1), payload))
        return Status::Malformed;
    try {
        const json p = json::parse(payload);
        if (p.at("token_use").get<std::string>() != use) return Status::Malformed;
        // Claims are filled before the expiry check, so they are also set for Expired; after
        // Malformed they may be partly written.
        claims.localId = p.at("sub").get<std::string>();
        claims.tokenGeneration = p.at("gen").get<std::uint64_t>();
        claims.expiresAt = use == "id" ? p.at("exp").get<std::int64_t>() : 0;
    } catch (const json::exception&) {
        return Status::Malformed;
    }
    // The end second itself is too late: with exp 4600 the token is Valid at 4599 and Expired at
    // 4600.
    if (use == "id" && _clock() >= claims.expiresAt) return Status::Expired;
    return Status::Valid;
}

}  // namespace lv::devcloud

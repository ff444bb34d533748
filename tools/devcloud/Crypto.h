#pragma once
// The few libsodium pieces the stand-in needs: randomness, base64url and HMAC.
#include <string>
#include <string_view>

namespace lv::devcloud {

// Safe to call any number of times; throws when libsodium cannot start.
void InitSodium();

// `length` characters drawn uniformly from `alphabet`.
std::string RandomString(std::size_t length, std::string_view alphabet);

std::string Base64UrlEncode(std::string_view bytes);
// False for text that is not unpadded base64url.
bool Base64UrlDecode(std::string_view text, std::string& bytes);

// HMAC-SHA-256 of `message` under a 32-byte key.
std::string HmacSha256(std::string_view key, std::string_view message);

// Compares without leaking where the first difference is.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace lv::devcloud

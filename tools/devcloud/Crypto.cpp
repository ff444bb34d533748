/*
 * Wraps libsodium behind string types: random text, unpadded base64url, a keyed hash and a
 * comparison whose time does not depend on where the inputs differ. The functions share no state
 * of their own.
 */
#include "devcloud/Crypto.h"

#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace lv::devcloud {

void InitSodium() {
    // sodium_init returns 0 the first time and 1 when it has already run, so only a negative
    // result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string RandomString(std::size_t length, std::string_view alphabet) {
    InitSodium();
    std::string out(length, '\0');
    // A plain modulo would favour some characters: 256 % 10 = 6, so a random byte would pick the
    // first six of ten more often.
    for (auto& c : out) c = alphabet[randombytes_uniform(static_cast<uint32_t>(alphabet.size()))];
    return out;
}

std::string Base64UrlEncode(std::string_view bytes) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The length includes the terminating zero that libsodium writes, which the resize cuts off: 3
    // bytes need 5 here and end as 4 characters.
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

bool Base64UrlDecode(std::string_view text, std::string& bytes) {
    std::vector<unsigned char> buf(text.size() * 3 / 4 + 3);
    size_t len = 0;
    const char* end = nullptr;
    // Because end is passed, libsodium stops at the first foreign character without failing, and
    // the comparison with the text's end is what rejects it.
    if (sodium_base642bin(buf.data(), buf.size(), text.data(), text.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size())
        return false;
    bytes.assign(reinterpret_cast<const char*>(buf.data()), len);
    return true;
}

std::string HmacSha256(std::string_view key, std::string_view message) {
    // The call below takes no key length and reads a fixed number of bytes, so a shorter key would
    // be read past its end.
    if (key.size() != crypto_auth_hmacsha256_KEYBYTES) throw std::invalid_argument("HMAC key size");
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                           reinterpret_cast<const unsigned char*>(key.data()));
    return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace lv::devcloud

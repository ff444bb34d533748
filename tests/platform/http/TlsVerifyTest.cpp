/*
 * Checks that an HTTPS request to a server with a self-signed certificate ends in a connection
 * error and delivers no body. The helper writes a fresh key and certificate to two files, a local
 * TLS server loads them and listens on its own thread, and the test pumps engine frames until the
 * request is done. The listener blocks its thread until the server is stopped, so stop() has to
 * come before join().
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/LoopbackServer.h"

using namespace lv;

namespace {

// A self-signed certificate for 127.0.0.1, made fresh for the test.
bool WriteSelfSigned(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The version field counts from zero, so 2 means X.509 v3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Validity offsets are seconds from now: valid since a minute ago, for one more hour.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equal to subject is what makes it self-signed. The signature covers these fields,
        // so signing comes last.
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    FILE* c = ok ? std::fopen(certPath.c_str(), "w") : nullptr;
    FILE* k = ok ? std::fopen(keyPath.c_str(), "w") : nullptr;
    // The chain stops at the first failure, so a null FILE never reaches the PEM writers. With no
    // cipher given, the key is written unencrypted.
    ok = ok && c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

TEST(HttpTls, RefusesAServerItCannotVerify) {
    Engine::Reset();
    Time::UseSimulated(1.f / 72.f);
    const auto dir = std::filesystem::temp_directory_path();
    // The process id keeps parallel test runs from sharing files.
    const std::string cert = (dir / ("lv-tls-" + std::to_string(::getpid()) + ".crt")).string();
    const std::string key = (dir / ("lv-tls-" + std::to_string(::getpid()) + ".key")).string();
    ASSERT_TRUE(WriteSelfSigned(cert, key));

    httplib::SSLServer server(cert.c_str(), key.c_str());
    // The server read both files in its constructor, so they can go before it starts listening.
    std::filesystem::remove(cert);
    std::filesystem::remove(key);
    ASSERT_TRUE(server.is_valid());
    server.Get("/secret", [](const httplib::Request&, httplib::Response& res) { res.set_content("data", "text/plain"); });
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });

    auto req = HttpRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/secret");
    req->Send();
    EXPECT_TRUE(Engine::RunUntil([&] { return req->IsDone(); }));
    EXPECT_EQ(req->Result(), HttpResult::ConnectionError);
    // A connection error alone could have another cause; the text ties it to the certificate.
    EXPECT_NE(req->Error().find("certificate"), std::string::npos) << req->Error();
    EXPECT_EQ(req->Text(), "");

    HttpClient::AbortAll();
    Engine::Reset();
    server.stop();
    thread.join();
}

}  // namespace

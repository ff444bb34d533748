// The stand-in's handling of any request: the method and target on the first line, then
// header lines, an empty line and the body. "@KEY@", "@UID@", "@TOKEN@", "@REFRESH@" and
// "@ADMIN@" stand for a valid API key, the account's id, its ID and refresh tokens and the
// admin secret, so inputs reach past the checks. Each input meets a fresh data folder. The
// answer is always JSON and never an internal error.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "devcloud/DevCloud.h"
#include "devcloud/Routes.h"

using namespace lv;
using namespace lv::devcloud;
namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "fuzz-api-key";
constexpr const char* kAdmin = "fuzz-admin-secret-0123456789";

struct Template {
    fs::path dir;
    std::string uid, token, refresh;
};

DevCloudOptions Options(const fs::path& dir) {
    DevCloudOptions o;
    o.dataDir = dir;
    o.apiKeys = {kKey};
    o.adminSecret = kAdmin;
    o.hashStrength = HashStrength::Minimal;
    o.clock = [] { return std::int64_t{1'800'000'000}; };
    o.maxUserNodeBytes = 64 * 1024;  // the same rule, reached with shorter inputs
    return o;
}

const Template& Prepared() {
    static const Template t = [] {
        Template made;
        made.dir = fuzz::ScratchDir() / "template";
        DevCloud cloud(Options(made.dir));
        const Account a = cloud.Users().Add("ann@example.org", "ann pass", "Ann");
        cloud.EnsureUserRecord("demo", a);
        made.uid = a.localId;
        made.token = cloud.Tokens().IssueIdToken(a);
        made.refresh = cloud.Tokens().IssueRefreshToken(a);
        return made;
    }();
    return t;
}

void ReplaceAll(std::string& s, std::string_view from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

httplib::Request RequestOf(std::string text) {
    const Template& t = Prepared();
    ReplaceAll(text, "@KEY@", kKey);
    ReplaceAll(text, "@ADMIN@", kAdmin);
    ReplaceAll(text, "@UID@", t.uid);
    ReplaceAll(text, "@TOKEN@", t.token);
    ReplaceAll(text, "@REFRESH@", t.refresh);
    httplib::Request req;
    size_t at = 0;
    auto line = [&]() -> std::string_view {
        const size_t end = text.find('\n', at);
        std::string_view l = std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        return l;
    };
    const std::string_view first = line();
    const size_t space = first.find(' ');
    req.method = std::string(first.substr(0, space));
    req.target = space == std::string_view::npos ? "/" : std::string(first.substr(space + 1));
    req.path = req.target.substr(0, req.target.find('?'));
    while (at < text.size()) {
        const std::string_view header = line();
        if (header.empty()) break;
        const size_t colon = header.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = header.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        req.headers.emplace(std::string(header.substr(0, colon)), std::string(value));
    }
    req.body = text.substr(at);
    return req;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    Prepared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const httplib::Request req = RequestOf(std::string(fuzz::Text(data, size)));

    // The readers on their own.
    ParseUrlEncoded(req.body);
    RequestFields(req.get_header_value("Content-Type"), req.body);
    DbTarget target;
    ParseDbTarget(req.path, target);

    const fs::path run = fuzz::ScratchDir() / "run";
    std::error_code ec;
    fs::remove_all(run, ec);
    fs::copy(Prepared().dir, run, fs::copy_options::recursive);
    {
        DevCloud cloud(Options(run));
        httplib::Response res;
        cloud.Handle(req, res);
        LV_FUZZ_CHECK(res.status >= 200 && res.status < 500);
        LV_FUZZ_CHECK(nlohmann::json::accept(res.body));
        // What was written reads back: the tree on disk is one the next start accepts.
        DevCloud restarted(Options(run));
    }
    return 0;
}

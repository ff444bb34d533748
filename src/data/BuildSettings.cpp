/*
 * Holds the one set of service addresses and ports in use and replaces it only with a set that
 * passes the checks. Load parses a file into a separate object and passes it to Use; Use asks
 * Problem for a reason to refuse and, without one, copies the set into the slot that Current
 * reads. A refusal is logged, and put in `error` if the caller gave one, before the slot is
 * touched, so the old settings stay in force.
 */
#include "data/BuildSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "data/LocalMetadata.h"
#include "platform/engine/Log.h"
#include "platform/fs/Paths.h"
#include "platform/json/Json.h"

namespace lv {

namespace {

// Built on the first call, so code that runs during static initialisation can read the settings
// whatever the order of the source files.
BuildSettings& Slot() {
    static BuildSettings current;
    return current;
}

// "scheme://host[:port][/path]" split into scheme and host; none when it is not of that form.
std::optional<std::pair<std::string, std::string>> SchemeAndHost(std::string_view url) {
    const auto sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0) return std::nullopt;
    std::string scheme(url.substr(0, sep));
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view rest = url.substr(sep + 3);
    rest = rest.substr(0, rest.find('/'));
    if (rest.empty() || rest.find_first_of("?#@ \\") != std::string_view::npos) return std::nullopt;
    std::string host;
    if (rest.front() == '[') {
        // A bracketed IPv6 host holds colons itself, so it is cut at the bracket, which is kept:
        // "[::1]:8080" gives "[::1]", the form IsLoopback compares with.
        const auto close = rest.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = rest.substr(0, close + 1);
    } else {
        host = rest.substr(0, rest.find(':'));
    }
    if (host.empty()) return std::nullopt;
    return std::make_pair(scheme, host);
}

// The first number of a dotted quad, or none when `host` is not one.
std::optional<int> DottedQuadHead(const std::string& host) {
    int parts = 0, value = -1, head = -1;
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (value < 0 || value > 255) return std::nullopt;
            if (parts == 0) head = value;
            ++parts;
            value = -1;
        } else if (host[i] >= '0' && host[i] <= '9') {
            value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
            // Checked at each digit as well, so a long run of digits is refused before `value` can
            // overflow.
            if (value > 255) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (parts != 4) return std::nullopt;
    return head;
}

bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // Every 127.x.x.x counts; a host that is no dotted quad gives none, which does not equal 127.
    return DottedQuadHead(host) == 127;
}

// Empty when `url` may be used as a service address.
std::string CheckAddress(std::string_view name, std::string_view url) {
    const auto parts = SchemeAndHost(url);
    if (!parts) return fmt::format("{} is not an address of the form scheme://host", name);
    const auto& [scheme, host] = *parts;
    if (scheme == "https") return {};
    if (scheme == "http" && IsLoopback(host)) return {};
    if (scheme == "http") return fmt::format("{} uses plain http to a host that is not loopback", name);
    return fmt::format("{} must use https (or http on loopback)", name);
}

std::string Trimmed(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

const BuildSettings& BuildSettings::Current() { return Slot(); }

std::filesystem::path BuildSettings::DefaultFile() { return Paths::MediaDir() / "settings" / "build.json"; }

std::string BuildSettings::DatabaseHost(std::string_view projectId) const {
    std::string host = FirebaseUrl;
    // The first {0} is replaced; 3 is the length of that mark.
    const auto at = host.find("{0}");
    if (at != std::string::npos) host.replace(at, 3, projectId);
    return host;
}

std::string BuildSettings::Problem() const {
    if (ContentProjectId.empty()) return "ContentProjectId is empty";
    if (FirebaseUrl.find("{0}") == std::string::npos) return "FirebaseUrl has no {0} for the project id";
    // The pattern is no address until {0} is filled in, so it is checked with a sample id.
    if (auto p = CheckAddress("FirebaseUrl", DatabaseHost("project")); !p.empty()) return p;
    if (auto p = CheckAddress("IdentityUrl", IdentityUrl); !p.empty()) return p;
    if (auto p = CheckAddress("SecureTokenUrl", SecureTokenUrl); !p.empty()) return p;
    if (!FileStorage.empty())
        if (auto p = CheckAddress("FileStorage", FileStorage); !p.empty()) return p;
    if (!DottedQuadHead(ContentServerBroadcast)) return "ContentServerBroadcast is not an IPv4 address";
    for (const auto& [name, port] : {std::pair{"ContentServerDiscoveryPort", ContentServerDiscoveryPort},
                                     std::pair{"ContentServerDataPort", ContentServerDataPort}})
        if (port < 1 || port > 65535) return fmt::format("{} is not a port number (1 to 65535)", name);
    return {};
}

bool BuildSettings::Use(const BuildSettings& settings, std::string* error) {
    if (auto problem = settings.Problem(); !problem.empty()) {
        Log::Error("build settings not used: {}", problem);
        if (error) *error = problem;
        return false;
    }
    BuildSettings& s = Slot();
    s = settings;
    s.IdentityUrl = Trimmed(s.IdentityUrl);
    s.SecureTokenUrl = Trimmed(s.SecureTokenUrl);
    // An empty prefix leaves what LocalMetadata already has.
    if (!s.FileStorage.empty()) LocalMetadata::FileStorage = s.FileStorage;
    return true;
}

bool BuildSettings::Load(const std::filesystem::path& file, std::string* error) {
    const std::filesystem::path path = file.empty() ? DefaultFile() : file;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        const std::string why = fmt::format("cannot read the build settings file {}", path.string());
        Log::Error("{}", why);
        if (error) *error = why;
        return false;
    }
    BuildSettings read;  // keys the file lacks keep the built-in defaults
    if (!json::ReadInto(text.str(), read)) {
        const std::string why = fmt::format("the build settings file {} is not a settings object", path.string());
        Log::Error("{}", why);
        if (error) *error = why;
        return false;
    }
    return Use(read, error);
}

void BuildSettings::Reset() { Slot() = BuildSettings{}; }

}  // namespace lv

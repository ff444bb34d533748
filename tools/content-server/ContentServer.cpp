/*
 * Serves a folder of media items to headsets over HTTP and keeps a record of each client address.
 * Start brings up the HTTP server and then discovery; both call back into this object, HTTP
 * through Handle and discovery through Note. Handle picks the answer by path and attaches a
 * callback that logs the transfer and counts finished files once the response is over. Client
 * records are the state shared between these callbacks and the status page, and _mutex guards
 * them.
 */
#include "content-server/ContentServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/fs/Files.h"

namespace fs = std::filesystem;

namespace lv::cs {

namespace {

using Clock = std::chrono::system_clock;
// Headsets shown on the status page: those seen within this time.
constexpr auto kRecent = std::chrono::hours(24);
// Upper bound on remembered addresses, so the map cannot grow without end; Note makes room when it
// is reached.
constexpr size_t kMaxClients = 1000;

std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Divides by 1024 until the value drops below it or the units run out: 1023 gives "1023 B", 1536
// gives "1.5 KB", and anything from 1024 TB up stays in TB.
std::string Size(uint64_t bytes) {
    const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double v = static_cast<double>(bytes);
    size_t u = 0;
    while (v >= 1024 && u + 1 < std::size(units)) {
        v /= 1024;
        ++u;
    }
    return u == 0 ? fmt::format("{} B", bytes) : fmt::format("{:.1f} {}", v, units[u]);
}

// A default-constructed time point lies at the epoch, which here stands for an event that has not
// happened.
std::string When(Clock::time_point t) {
    if (t.time_since_epoch().count() == 0) return "never";
    return fmt::format("{:%Y-%m-%d %H:%M:%S} UTC", fmt::gmtime(Clock::to_time_t(t)));
}

// Titles by kind and Id from the catalogue the server mirrors, for the status page.
std::map<std::pair<int, std::string>, std::string> Titles(const std::optional<fs::path>& database) {
    std::map<std::pair<int, std::string>, std::string> titles;
    if (!database) return titles;
    const auto text = ReadTextFile(*database);
    if (!text) return titles;
    // With exceptions turned off, broken JSON yields a discarded value. That is not an object, so
    // the page is then shown without titles.
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) return titles;
    // These numbers must match the integer values of ContentType, because StatusPage looks titles
    // up with that cast.
    const std::pair<const char*, int> maps[] = {{"VideoDict", 0}, {"AudioDict", 1}, {"GuideDict", 2}};
    for (const auto& [name, kind] : maps) {
        const auto it = doc.find(name);
        if (it == doc.end() || !it->is_object()) continue;
        for (const auto& [id, item] : it->items())
            if (item.is_object() && item.contains("Title") && item["Title"].is_string())
                titles[{kind, id}] = item["Title"].get<std::string>();
    }
    return titles;
}

}  // namespace

// _store reads _options.root, and _discovery takes the brands and the wrapped _log. Members are
// initialised in the order the class declares them, so _options and _log have to be declared
// before their users.
ContentServer::ContentServer(ServerOptions options, LogLine log)
    : _options(std::move(options)),
      _store(_options.root),
      // Every line starts with the time, in UTC (formatted once a second per thread).
      _log([log = std::move(log)](const std::string& line) {
          if (!log) return;
          thread_local std::time_t second = 0;
          thread_local std::string stamp;
          const std::time_t now = Clock::to_time_t(Clock::now());
          if (now != second) {
              second = now;
              stamp = fmt::format("{:%Y-%m-%dT%H:%M:%SZ} ", fmt::gmtime(now));
          }
          log(stamp + line);
      }),
      _discovery(_options.brands, _log, [this](const std::string& address, const std::string&) {
          Note(address, [](ClientRecord& c) { c.discovered = true; });
      }) {}

// Stops both services while the members are still alive, since their callbacks use this object.
ContentServer::~ContentServer() { Stop(); }

// Can be called again on a running server, because it stops the old one first. Discovery starts
// last, when the data port is already being served. If it fails, the HTTP server is dropped too,
// so a false result leaves neither half running.
bool ContentServer::Start(std::string* error) {
    Stop();
    HttpServer::Options o;
    o.bind = _options.bind;
    o.port = _options.dataPort;
    o.workers = _options.threads;
    // Zero or negative settings are raised to one second.
    o.writeTimeout = std::chrono::seconds(std::max(_options.writeTimeoutSeconds, 1));
    o.keepAlive = std::chrono::seconds(std::max(_options.keepAliveSeconds, 1));
    _http = std::make_unique<HttpServer>(o, [this](const HttpRequest& req) { return Handle(req); });
    if (!_http->Start(error)) {
        _http.reset();
        return false;
    }
    _dataPort = _http->Port();
    if (!_discovery.Start(_options.discoveryBind, _options.discoveryPort, error)) {
        _http.reset();
        return false;
    }
    return true;
}

void ContentServer::Stop() {
    _discovery.Stop();
    if (_http) _http->Stop();
    _http.reset();
}

// Creates the record on first contact, refreshes lastSeen and then applies the change under the
// lock. The change must therefore be short and must not call Note or Clients, which take the same
// mutex.
void ContentServer::Note(const std::string& address, const std::function<void(ClientRecord&)>& change) {
    std::lock_guard lock(_mutex);
    auto it = _clients.find(address);
    if (it == _clients.end()) {
        // Checked just for new addresses, so a known headset does not push another one out.
        if (_clients.size() >= kMaxClients) {
            // Forget the headset seen longest ago.
            auto oldest = std::min_element(_clients.begin(), _clients.end(),
                                           [](const auto& a, const auto& b) { return a.second.lastSeen < b.second.lastSeen; });
            _clients.erase(oldest);
        }
        it = _clients.emplace(address, ClientRecord{}).first;
        it->second.firstSeen = Clock::now();
    }
    it->second.lastSeen = Clock::now();
    change(it->second);
}

// Returns a copy, so the caller can sort and format it without holding up Note.
std::map<std::string, ClientRecord> ContentServer::Clients() const {
    std::lock_guard lock(_mutex);
    return _clients;
}

// Counts the request before looking at the path, so unknown paths count as well. Errors without a
// file get a short text body.
HttpResponse ContentServer::Handle(const HttpRequest& req) {
    Note(req.remote, [](ClientRecord& c) { ++c.requests; });
    HttpResponse res;
    const std::string& path = req.path;
    const bool content = path.rfind("/content/", 0) == 0;
    if (path == "/") {
        res.contentType = "text/html; charset=utf-8";
        res.body = StatusPage();
    } else if (path == "/package") {
        Note(req.remote, [](ClientRecord& c) { c.lastPackage = Clock::now(); });
        res.contentType = "application/json";
        res.body = _store.PackageJson();
    } else if (path == "/database") {
        res = File(_store.OpenDatabase());
    } else if (content) {
        // Exactly /content/<kind>/<id>/<file>; ServerStore checks each name.
        const std::string_view rest = std::string_view(path).substr(9);
        // For the rest "k/42/f", a is 1 and b is 4, which gives the kind "k", the id "42" and the
        // file "f". A missing or an extra slash leaves fd at -1, and File turns that into a 404.
        const size_t a = rest.find('/'), b = a == std::string_view::npos ? a : rest.find('/', a + 1);
        int fd = -1;
        if (b != std::string_view::npos && rest.find('/', b + 1) == std::string_view::npos)
            fd = _store.OpenContentFile(rest.substr(0, a), rest.substr(a + 1, b - a - 1), rest.substr(b + 1));
        res = File(fd);
    } else {
        res.status = 404;
    }
    if (res.status != 200 && res.fd < 0) res.body = fmt::format("{} {}\n", res.status, HttpServer::Reason(res.status));
    // The limit covers content files; the catalogue, the package list and the status page go out
    // without it.
    if (content) res.rateLimit = _options.rateLimit;
    // Copied because the callback runs after this function has returned, when res and req may be
    // gone.
    const int status = res.status;
    // The target comes from the network: quoted, escaped and cut short.
    res.done = [this, status, content, remote = req.remote, method = req.method,
                target = req.target.substr(0, 300)](bool complete, uint64_t bytes) {
        _log(fmt::format("{} {} {:?} {} {} bytes{}", remote, method, target, status, bytes,
                         complete ? "" : " (the client left before the end)"));
        // Broken-off transfers and errors are logged but not added to the headset's totals.
        if (complete && content && status == 200)
            Note(remote, [bytes](ClientRecord& c) {
                ++c.files;
                c.bytes += bytes;
            });
    };
    return res;
}

// Takes over the descriptor: it is closed here if fstat fails, and otherwise handed on in the
// response. The size comes from the open file, not from its path, so it belongs to the same file
// that is sent.
HttpResponse ContentServer::File(int fd) {
    HttpResponse res;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        res.status = 404;
        return res;
    }
    res.contentType = "application/octet-stream";
    res.fd = fd;
    res.fileSize = static_cast<uint64_t>(st.st_size);
    return res;
}

// Scans the store and reads the catalogue anew for each request, so the page shows the current
// state. Names, titles and addresses come from outside and go through Escaped before they enter
// the HTML.
std::string ContentServer::StatusPage() const {
    const auto items = _store.Scan();
    const auto titles = Titles(_store.Database());
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Lumivale content server</title>"
        "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
        "td,th{padding:.2em .8em;text-align:left;border-bottom:1px solid #ddd}</style></head><body>\n"
        "<h1>Lumivale content server</h1>\n";
    std::string brands;
    for (const auto& b : _options.brands) brands += (brands.empty() ? "" : ", ") + Escaped(b);
    uint64_t total = 0;
    for (const auto& item : items) total += static_cast<uint64_t>(item.Meta.Size);
    html += fmt::format("<p>Brands: {}<br>Folder: {}<br>Items: {} ({})<br>Catalogue: {}</p>\n", brands,
                        Escaped(_store.Root().string()), items.size(), Size(total),
                        _store.Database() ? "database.json" : "none");
    html += "<h2>Items</h2>\n<table><tr><th>Kind</th><th>Id</th><th>Title</th><th>Version</th><th>Size</th></tr>\n";
    for (const auto& item : items) {
        // An item the catalogue does not name still gets its row, with an empty title.
        const auto t = titles.find({static_cast<int>(item.Key.ContentType), *item.Key.Id});
        html += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n",
                            ServerStore::KindWord(item.Key.ContentType), Escaped(*item.Key.Id),
                            t == titles.end() ? "" : Escaped(t->second), item.Meta.Version,
                            Size(static_cast<uint64_t>(item.Meta.Size)));
    }
    // The 24 hours are written out here, so this text has to change together with kRecent.
    html += "</table>\n<h2>Headsets seen in the last 24 hours</h2>\n";
    const auto clients = Clients();
    const auto now = Clock::now();
    std::vector<std::pair<std::string, ClientRecord>> recent;
    for (const auto& [address, c] : clients)
        if (now - c.lastSeen < kRecent) recent.emplace_back(address, c);
    // Newest first.
    std::sort(recent.begin(), recent.end(), [](const auto& a, const auto& b) { return a.second.lastSeen > b.second.lastSeen; });
    if (recent.empty()) {
        html += "<p>None yet.</p>\n";
    } else {
        html += "<table><tr><th>Address</th><th>Last seen</th><th>Last package read</th><th>Files</th>"
                "<th>Transferred</th></tr>\n";
        for (const auto& [address, c] : recent)
            html += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n", Escaped(address),
                                When(c.lastSeen), When(c.lastPackage), c.files, Size(c.bytes));
        html += "</table>\n";
    }
    html += "</body></html>\n";
    return html;
}

}  // namespace lv::cs

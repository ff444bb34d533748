#include "content-server/ContentServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>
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
constexpr size_t kChunk = 512 * 1024;
// Headsets shown on the status page: those seen within this time.
constexpr auto kRecent = std::chrono::hours(24);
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
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) return titles;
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

ContentServer::ContentServer(ServerOptions options, LogLine log)
    : _options(std::move(options)),
      _store(_options.root),
      // Every line starts with the time, in UTC.
      _log([log = std::move(log)](const std::string& line) {
          if (log) log(fmt::format("{:%Y-%m-%dT%H:%M:%SZ} {}", fmt::gmtime(Clock::to_time_t(Clock::now())), line));
      }),
      _discovery(_options.brands, _log, [this](const std::string& address, const std::string&) {
          Note(address, [](ClientRecord& c) { c.discovered = true; });
      }) {}

ContentServer::~ContentServer() { Stop(); }

bool ContentServer::Start(std::string* error) {
    Stop();
    _http = std::make_unique<httplib::Server>();
    const size_t threads = std::max<size_t>(_options.threads, 2);
    _http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    _http->set_read_timeout(10, 0);
    _http->set_write_timeout(_options.writeTimeoutSeconds, 0);
    _http->set_keep_alive_timeout(std::max(_options.keepAliveSeconds, 1));
    _http->set_payload_max_length(64 * 1024);
    Routes();

    if (_options.dataPort == 0) {
        const int port = _http->bind_to_any_port(_options.bind);
        if (port <= 0) {
            if (error) *error = fmt::format("cannot listen for HTTP on {}", _options.bind);
            return false;
        }
        _dataPort = static_cast<uint16_t>(port);
    } else {
        if (!_http->bind_to_port(_options.bind, _options.dataPort)) {
            if (error) *error = fmt::format("cannot listen for HTTP on {}:{}", _options.bind, _options.dataPort);
            return false;
        }
        _dataPort = _options.dataPort;
    }
    if (!_discovery.Start(_options.discoveryBind, _options.discoveryPort, error)) {
        _http.reset();
        return false;
    }
    httplib::Server* http = _http.get();
    _thread = std::thread([http] { http->listen_after_bind(); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!http->is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void ContentServer::Stop() {
    _discovery.Stop();
    if (_http) _http->stop();
    if (_thread.joinable()) _thread.join();
    _http.reset();
}

void ContentServer::Note(const std::string& address, const std::function<void(ClientRecord&)>& change) {
    std::lock_guard lock(_mutex);
    auto it = _clients.find(address);
    if (it == _clients.end()) {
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

std::map<std::string, ClientRecord> ContentServer::Clients() const {
    std::lock_guard lock(_mutex);
    return _clients;
}

void ContentServer::LogRequest(const httplib::Request& req, int status, uint64_t bytes, const char* outcome) {
    // The path comes from the network: quoted and escaped.
    _log(fmt::format("{} {} {:?} {} {} bytes{}", req.remote_addr, req.method, std::string_view(req.path).substr(0, 300), status, bytes, outcome));
}

void ContentServer::Routes() {
    httplib::Server& s = *_http;

    s.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
        Note(req.remote_addr, [](ClientRecord& c) { ++c.requests; });
        res.set_content(StatusPage(), "text/html; charset=utf-8");
    });
    s.Get("/package", [this](const httplib::Request& req, httplib::Response& res) {
        Note(req.remote_addr, [](ClientRecord& c) {
            ++c.requests;
            c.lastPackage = Clock::now();
        });
        res.set_content(_store.PackageJson(), "application/json");
    });
    s.Get("/database", [this](const httplib::Request& req, httplib::Response& res) {
        Note(req.remote_addr, [](ClientRecord& c) { ++c.requests; });
        const auto file = _store.Database();
        if (!file) {
            res.status = 404;
            res.set_content("no catalogue here\n", "text/plain");
            return;
        }
        ServeFile(req, res, *file);
    });
    s.Get(R"(/content/([^/]+)/([^/]+)/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        Note(req.remote_addr, [](ClientRecord& c) { ++c.requests; });
        const auto file = _store.ContentFile(req.matches[1].str(), req.matches[2].str(), req.matches[3].str());
        if (!file) {
            res.status = 404;
            res.set_content("no such item\n", "text/plain");
            return;
        }
        ServeFile(req, res, *file);
    });
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(fmt::format("{}\n", res.status), "text/plain");
    });
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (res.content_provider_) return;  // logged when its body has gone out
        LogRequest(req, res.status, res.body.size(), "");
    });
}

void ContentServer::ServeFile(const httplib::Request& req, httplib::Response& res, const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        res.status = 404;
        res.set_content("no such item\n", "text/plain");
        return;
    }
    const auto size = static_cast<size_t>(st.st_size);
    const uint64_t rate = _options.rateLimit;
    const auto started = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    const bool isContent = req.path.rfind("/content/", 0) == 0;
    res.set_content_provider(
        size, "application/octet-stream",
        [fd, rate, started](size_t offset, size_t length, httplib::DataSink& sink) {
            std::vector<char> buffer(std::min(length, rate ? std::min<size_t>(kChunk, std::max<uint64_t>(rate / 10, 1)) : kChunk));
            const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
            if (n <= 0) return false;  // the file shrank under us: the client sees a short body
            if (rate) {
                const auto due = *started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(static_cast<double>(offset) / rate));
                std::this_thread::sleep_until(due);
            }
            return sink.write(buffer.data(), static_cast<size_t>(n));
        },
        [this, fd, method = req.method, path = req.path, remote = req.remote_addr, size, isContent](bool success) {
            ::close(fd);
            httplib::Request r;
            r.method = method;
            r.path = path;
            r.remote_addr = remote;
            LogRequest(r, 200, success ? size : 0, success ? "" : " (the client left before the end)");
            if (success && isContent)
                Note(remote, [size](ClientRecord& c) {
                    ++c.files;
                    c.bytes += size;
                });
        });
}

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
        const auto t = titles.find({static_cast<int>(item.Key.ContentType), *item.Key.Id});
        html += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n",
                            ServerStore::KindWord(item.Key.ContentType), Escaped(*item.Key.Id),
                            t == titles.end() ? "" : Escaped(t->second), item.Meta.Version,
                            Size(static_cast<uint64_t>(item.Meta.Size)));
    }
    html += "</table>\n<h2>Headsets seen in the last 24 hours</h2>\n";
    const auto clients = Clients();
    const auto now = Clock::now();
    std::vector<std::pair<std::string, ClientRecord>> recent;
    for (const auto& [address, c] : clients)
        if (now - c.lastSeen < kRecent) recent.emplace_back(address, c);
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

/*
 * Stores events as JSON lines on disk and posts them in batches to a configured endpoint. Queue
 * stamps the time, appends a line and calls MaybeUpload, which reads the file back, posts the
 * oldest lines and, on a 2xx answer, has DropUploaded remove them before it tries the next batch.
 * The queue lives in the file, not in memory, so events left by an earlier run go out as well.
 * Options, the running upload and the retry time sit in one shared SdkState.
 */
#include "platform/analytics/AnalyticsSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/http/HttpRequest.h"

namespace lv {

namespace {

struct Tick {};

struct SdkState {
    AnalyticsSdk::Options options;
    std::shared_ptr<HttpRequest> upload;
    // Compared with Time::RealtimeSinceStartup(); 0 means that no pause after a failure is
    // pending.
    double retryAt = 0;
    // Expires with the frame handler that owns the token, which tells EnsureTicking to register a
    // new one.
    std::weak_ptr<Tick> tick;
};

SdkState& S() {
    static SdkState s;
    return s;
}

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    if (host.substr(0, 4) != "127.") return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

// Empty when the endpoint may be used.
std::string EndpointProblem(std::string_view url) {
    const auto sep = url.find("://");
    if (sep == std::string_view::npos) return "it is not an address of the form scheme://host";
    const std::string_view scheme = url.substr(0, sep);
    std::string_view host = url.substr(sep + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    // An '@' is refused before the port is cut off: the text in front of it is user information,
    // and the cut at ':' could leave that standing as the host.
    if (host.empty() || host.find('@') != std::string_view::npos) return "it names no plain host";
    // A bracketed IPv6 host has colons of its own, so it ends at ']' and keeps the brackets
    // IsLoopbackHost expects: [::1]:8080 becomes [::1].
    if (host.front() == '[') host = host.substr(0, host.find(']') + 1);
    else host = host.substr(0, host.find(':'));
    if (scheme == "https") return {};
    if (scheme == "http" && IsLoopbackHost(host)) return {};
    return "events carry e-mail addresses: use https (plain http only on loopback)";
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        if (nl > start) lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

bool IsJsonObject(const std::string& line) {
    // accept() comes first because parse() throws on invalid text.
    return nlohmann::json::accept(line) && nlohmann::json::parse(line).is_object();
}

std::vector<std::string> ReadQueue() {
    std::vector<std::string> kept;
    const auto text = ReadTextFile(AnalyticsSdk::QueueFile());
    if (!text) return kept;
    for (auto& line : SplitLines(*text)) {
        if (IsJsonObject(line)) kept.push_back(std::move(line));
        else Log::Warning("analytics: an unreadable queued line was skipped");
    }
    return kept;
}

bool AppendLine(const std::filesystem::path& file, std::string line) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A line cut short by a crash must not swallow the next one.
    struct stat st{};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        // fd is write-only, so the last byte needs a second descriptor. If reading fails, `last`
        // stays a line break and nothing is put in front of the new line.
        const int rd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (rd >= 0) {
            if (::pread(rd, &last, 1, st.st_size - 1) != 1) last = '\n';
            ::close(rd);
        }
        // The torn tail becomes a line of its own: ReadQueue skips it if it is not a JSON object
        // and still reads the new event.
        if (last != '\n') line.insert(line.begin(), '\n');
    }
    line.push_back('\n');
    const char* p = line.data();
    size_t left = line.size();
    bool ok = true;
    // write() may take only part of the data or be interrupted by a signal, so the loop goes on
    // from where the last call stopped.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Without fsync the line could still be only in the kernel's cache when true is returned, and
    // a power cut would lose it.
    if (ok && ::fsync(fd) != 0) ok = false;
    ::close(fd);
    return ok;
}

// Removes the first `sent` lines once they have been accepted, if they are still first.
void DropUploaded(const std::vector<std::string>& sent) {
    auto lines = ReadQueue();
    // Configure may have switched files while the request ran, so the sent lines must still head
    // the queue. With a and b sent and a, b, c read, only c is written back, which keeps events
    // appended meanwhile.
    if (lines.size() < sent.size() || !std::equal(sent.begin(), sent.end(), lines.begin())) {
        Log::Warning("analytics: the queue changed during an upload; nothing removed");
        return;
    }
    std::string rest;
    for (size_t i = sent.size(); i < lines.size(); ++i) rest += lines[i] + "\n";
    if (auto ec = WriteFileAtomic(AnalyticsSdk::QueueFile(), rest, 0600))
        Log::Warning("analytics: the queue could not be rewritten ({}); events may be sent again", ec.message());
}

}  // namespace

AnalyticsSdk::CustomEvent& AnalyticsSdk::CustomEvent::AddText(std::string key, std::optional<std::string> value) {
    _event.parameters.push_back({std::move(key), std::move(value), std::nullopt});
    return *this;
}

AnalyticsSdk::CustomEvent& AnalyticsSdk::CustomEvent::AddBool(std::string key, bool value) {
    _event.parameters.push_back({std::move(key), std::nullopt, value});
    return *this;
}

void AnalyticsSdk::CustomEvent::End() {
    if (_ended) return;
    // Set before queuing, so a second End() does not repeat a failed write either.
    _ended = true;
    Queue(_event);
}

AnalyticsSdk::CustomEvent AnalyticsSdk::OpenEvent(std::string name) { return CustomEvent(std::move(name)); }

bool AnalyticsSdk::Configure(Options options) {
    if (!options.endpoint.empty()) {
        const std::string problem = EndpointProblem(options.endpoint);
        if (!problem.empty()) {
            Log::Warning("analytics: the upload endpoint is not used: {}", problem);
            options.endpoint.clear();
            S().options = std::move(options);
            return false;
        }
    }
    // A batch of 0 would post an empty list and never shorten the queue.
    if (options.batchSize == 0) options.batchSize = 1;
    S().options = std::move(options);
    // A pause left from an earlier failure must not hold back the new settings; lines already in
    // the file may go out at once.
    S().retryAt = 0;
    MaybeUpload(false);
    return true;
}

const AnalyticsSdk::Options& AnalyticsSdk::Current() { return S().options; }

std::filesystem::path AnalyticsSdk::QueueFile() {
    const auto& o = S().options;
    return o.queueFile.empty() ? Paths::DataDir() / "analytics" / "events.jsonl" : o.queueFile;
}

std::string AnalyticsSdk::ToLine(const AnalyticsEvent& event, double unixTime) {
    nlohmann::ordered_json doc;
    doc["name"] = event.name;
    doc["time"] = unixTime;
    auto& params = doc["parameters"] = nlohmann::ordered_json::array();
    for (const auto& p : event.parameters) {
        nlohmann::ordered_json one;
        one["key"] = p.key;
        // A flag takes precedence over text; with neither, the text is written as null so that the
        // key still appears.
        if (p.flag) one["bool"] = *p.flag;
        else if (p.text) one["text"] = *p.text;
        else one["text"] = nullptr;
        params.push_back(std::move(one));
    }
    // Invalid UTF-8 from outside becomes U+FFFD rather than an unreadable line.
    return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool AnalyticsSdk::Queue(const AnalyticsEvent& event) {
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (!AppendLine(QueueFile(), ToLine(event, now))) {
        Log::Error("analytics: the event {} could not be queued", event.name);
        return false;
    }
    MaybeUpload(false);
    return true;
}

void AnalyticsSdk::Flush() { MaybeUpload(true); }

bool AnalyticsSdk::Uploading() { return S().upload && !S().upload->IsDone(); }

std::vector<std::string> AnalyticsSdk::QueuedLines() { return ReadQueue(); }

void AnalyticsSdk::EnsureTicking() {
    auto& s = S();
    // The handler's capture keeps the token alive, so while it is registered the weak pointer
    // stays valid and no second handler is added.
    if (!s.tick.expired()) return;
    auto token = std::make_shared<Tick>();
    s.tick = token;
    // Retries after a failure; the hook goes with Engine::Reset and comes back on next use.
    Engine::AddPhaseHandler(FramePhase::EndOfFrame, [token] {
        if (!S().upload && !S().options.endpoint.empty() && S().retryAt > 0 &&
            Time::RealtimeSinceStartup() >= S().retryAt)
            MaybeUpload(false);
    });
}

void AnalyticsSdk::MaybeUpload(bool force) {
    auto& s = S();
    // An upload aborted from outside (shut-down, Engine::Reset) never calls back.
    if (s.upload && s.upload->IsDone()) s.upload.reset();
    if (s.options.endpoint.empty() || s.upload) return;
    // Queue comes through here too, so new events do not cut the pause short: with retrySeconds
    // 30, a failure at 100 s holds back unforced uploads until 130 s.
    if (!force && s.retryAt > 0 && Time::RealtimeSinceStartup() < s.retryAt) return;
    auto lines = ReadQueue();
    if (lines.empty()) {
        s.retryAt = 0;
        return;
    }
    if (lines.size() > s.options.batchSize) lines.resize(s.options.batchSize);

    std::string body = "{\"applicationId\":" + nlohmann::json(s.options.applicationId).dump() + ",\"events\":[";
    // ReadQueue let through only valid JSON objects, so joining the lines with commas gives a
    // valid array without building them again.
    for (size_t i = 0; i < lines.size(); ++i) body += (i ? "," : "") + lines[i];
    body += "]}";

    auto request = HttpRequest::Post(s.options.endpoint, std::move(body), "application/json");
    if (s.options.requestTimeout > 0) request->SetTimeout(s.options.requestTimeout);
    // A shared pointer captured in the request's own handler would form a cycle and could keep the
    // request alive for good.
    std::weak_ptr<HttpRequest> weak = request;
    request->SetOnComplete([weak, sent = std::move(lines)](HttpRequest& r) {
        auto& st = S();
        if (st.upload != weak.lock()) return;  // reset meanwhile
        const long status = r.ResponseCode();
        const bool ok = r.Result() == HttpResult::Success && status >= 200 && status < 300;
        // Cleared before the next batch is tried, as MaybeUpload returns at once while an
        // unfinished upload is held.
        st.upload.reset();
        if (!ok) {
            Log::Warning("analytics: upload failed ({}); {} events kept", status ? std::to_string(status) : r.Error(),
                         sent.size());
            st.retryAt = Time::RealtimeSinceStartup() + st.options.retrySeconds;
            return;
        }
        DropUploaded(sent);
        st.retryAt = 0;
        MaybeUpload(false);  // the next batch
    });
    // Stored before Send(), since the handler ignores a request that is not the one in st.upload.
    s.upload = request;
    EnsureTicking();
    request->Send();
}

// The queue file stays on disk and the frame handler stays registered; with no endpoint that
// handler starts nothing.
void AnalyticsSdk::ResetForTests() {
    auto& s = S();
    if (s.upload) s.upload->Abort();
    s.upload.reset();
    s.options = Options{};
    s.retryAt = 0;
}

}  // namespace lv

/*
 * Sends a caregiver's requests to the service over HTTP and turns the replies into JSON or
 * readable text. Signing in comes first, since it yields the session whose ids and token go into
 * each later path. An action is written by reading the whole device record, changing its action
 * fields and putting the whole record back. Replies pass through Answer, which turns transport
 * errors, statuses outside 2xx and bodies that are not JSON into exceptions.
 */
#include "devcloud/Caregiver.h"

#include <httplib.h>

#include <sstream>
#include <stdexcept>

#include "devcloud/TreeStore.h"

namespace lv::devcloud {

namespace {

using nlohmann::json;

struct Address {
    std::string host;
    int port = 0;
};

// http://HOST:PORT, on a loopback address only.
Address Parse(const std::string& url) {
    const std::string scheme = "http://";
    // rfind with position 0 is a prefix test: it matches at the start or not at all.
    if (url.rfind(scheme, 0) != 0) throw std::runtime_error("the address must be http://HOST:PORT on this machine: " + url);
    std::string rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("no port in " + url);
    Address a{rest.substr(0, colon), 0};
    try {
        // stoi throws on text without a leading number and on values too large for an int; both
        // end in the same message.
        a.port = std::stoi(rest.substr(colon + 1));
    } catch (const std::exception&) {
        throw std::runtime_error("no port in " + url);
    }
    if (a.host != "localhost" && a.host.rfind("127.", 0) != 0)
        throw std::runtime_error("plain http only to this machine (127.0.0.0/8): " + url);
    return a;
}

httplib::Client ClientFor(const std::string& url) {
    const Address a = Parse(url);
    httplib::Client c(a.host, a.port);
    c.set_connection_timeout(10);
    c.set_read_timeout(30);
    return c;
}

// The helper lives in the library's internal detail namespace, so a library update may change or
// remove it.
std::string Escaped(const std::string& s) { return httplib::detail::encode_query_param(s); }

// Ids become path segments and database keys, so they are checked before a path is built from
// them.
void CheckKey(const std::string& key, const char* what) {
    if (!IsValidKey(key)) throw std::runtime_error(std::string(what) + " is not a valid database key: " + key);
}

// Without a device id the path names the whole activeDevices node. For project "p", user "u" and
// device "d" it starts with "/p/user_database/u/activeDevices/d.json".
std::string NodePath(const CaregiverSession& s, const std::string& deviceId = {}) {
    std::string path = "/" + Escaped(s.project) + "/user_database/" + Escaped(s.localId) + "/activeDevices";
    if (!deviceId.empty()) path += "/" + Escaped(deviceId);
    return path + ".json?auth=" + Escaped(s.idToken);
}

json Answer(const httplib::Result& r, const char* what) {
    if (!r) throw std::runtime_error(std::string(what) + ": no answer (" + httplib::to_string(r.error()) + ")");
    // With exceptions turned off, a failed parse gives a discarded value. The status is judged
    // before that value, so an HTTP error with a plain text body is reported with its status and
    // text, not as bad JSON.
    json body = json::parse(r->body, nullptr, false);
    if (r->status / 100 != 2) {
        std::string message = body.is_object() && body.contains("error") ? body["error"].dump() : r->body;
        throw std::runtime_error(std::string(what) + ": HTTP " + std::to_string(r->status) + " " + message);
    }
    if (body.is_discarded()) throw std::runtime_error(std::string(what) + ": the answer is not JSON");
    return body;
}

const char* CategoryName(int c) {
    static const char* names[] = {"therapeutic", "interactive", "local", "idle", "warning"};
    return c >= 0 && c < 5 ? names[c] : "?";
}

std::string Text(const json& o, const char* key) {
    // operator[] on a const object is undefined for a missing key, so contains has to be tested
    // first. A missing key and a value of another type both give empty text.
    return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
}

int Int(const json& o, const char* key) {
    // A number stored as floating point is truncated, so 3.7 gives 3.
    return o.is_object() && o.contains(key) && o[key].is_number() ? o[key].get<int>() : 0;
}

}  // namespace

CaregiverSession SignIn(const std::string& url, const std::string& apiKey, const std::string& project,
                        const std::string& email, const std::string& password) {
    CheckKey(project, "the project");
    httplib::Client c = ClientFor(url);
    const json form = {{"email", email}, {"password", password}, {"returnSecureToken", true}};
    const json answer = Answer(c.Post("/identitytoolkit/v3/relyingparty/verifyPassword?key=" + Escaped(apiKey),
                                      form.dump(), "application/json"),
                               "sign-in");
    CaregiverSession s{url, project, Text(answer, "localId"), Text(answer, "idToken")};
    if (s.localId.empty() || s.idToken.empty()) throw std::runtime_error("sign-in: the answer has no localId or idToken");
    // This id comes from the reply and goes into later paths, so it passes the same check as the
    // project.
    CheckKey(s.localId, "the user id");
    return s;
}

json ListDevices(const CaregiverSession& s) {
    httplib::Client c = ClientFor(s.url);
    return Answer(c.Get(NodePath(s)), "devices");
}

json GetDevice(const CaregiverSession& s, const std::string& deviceId) {
    CheckKey(deviceId, "the device id");
    httplib::Client c = ClientFor(s.url);
    json record = Answer(c.Get(NodePath(s, deviceId)), "device");
    // A reply can be valid JSON with a good status and still hold no record, such as null.
    if (!record.is_object()) throw std::runtime_error("no device " + deviceId + " for this user");
    return record;
}

json WithAction(json record, const RemoteAction& a) {
    using Kind = RemoteAction::Kind;
    // Describe reads this same value back as a pending action.
    record["lastAction"] = 1;  // fromWeb
    // Click and Escape leave the content fields alone. The other kinds write 0, so no earlier
    // click or escape stays in the record.
    record["genericAction"] = a.kind == Kind::Click ? 1 : a.kind == Kind::Escape ? 2 : 0;
    if (a.kind == Kind::Play) {
        record["contentCategory"] = 0;
        record["TherapeuticVideoKey"] = a.video;
        // Without this erase, a video chosen without music would keep the music key of an earlier
        // play.
        if (a.music.empty()) record.erase("TherapeuticAudioKey");
        else record["TherapeuticAudioKey"] = a.music;
    } else if (a.kind == Kind::Interactive) {
        record["contentCategory"] = 1;
        record["InteractiveKey"] = a.interactive;
    } else if (a.kind == Kind::Idle) {
        record["contentCategory"] = 3;
    }
    return record;
}

json WriteAction(const CaregiverSession& s, const std::string& deviceId, const RemoteAction& action) {
    // The PUT carries the whole record, so it starts from the stored one; sending only the action
    // fields would drop the rest.
    const json record = WithAction(GetDevice(s, deviceId), action);
    httplib::Client c = ClientFor(s.url);
    return Answer(c.Put(NodePath(s, deviceId), record.dump(), "application/json"), "action");
}

std::string Describe(const json& record) {
    std::ostringstream out;
    out << "device " << Text(record, "deviceId") << " (" << Text(record, "nickname") << ")\n"
        << "  showing: " << CategoryName(Int(record, "contentCategory"));
    if (!Text(record, "TherapeuticVideoKey").empty()) out << ", video " << Text(record, "TherapeuticVideoKey");
    if (!Text(record, "TherapeuticAudioKey").empty()) out << ", music " << Text(record, "TherapeuticAudioKey");
    if (!Text(record, "InteractiveKey").empty()) out << ", interactive " << Text(record, "InteractiveKey");
    out << "\n  battery: " << Int(record, "batteryLevel") << " %";
    if (record.contains("clientLastConection") && record["clientLastConection"].is_number()) {
        const int seconds = static_cast<int>(record["clientLastConection"].get<double>());
        char when[16];
        // Keeps only the time of day: 90061 seconds is 25 h 1 min 1 s, and 25 % 24 = 1, so it
        // prints 01:01:01.
        std::snprintf(when, sizeof when, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
        out << ", last connected " << when << " UTC";
    }
    out << "\n  pending action: " << (Int(record, "lastAction") == 1 ? "yes" : "no") << "\n  activity log:";
    const json logs = record.contains("ActivityLogs") ? record["ActivityLogs"] : json();
    if (!logs.is_array() || logs.empty()) out << " (empty)";
    if (logs.is_array())
        for (const json& entry : logs) {
            const json device = entry.is_object() && entry.contains("Device") ? entry["Device"] : json::object();
            out << "\n    " << Text(entry, "Date") << ": " << CategoryName(Int(device, "contentCategory"));
            // Category 1 prints its interactive item. Every other category, including a missing
            // one that reads as 0, prints video and music.
            if (Int(device, "contentCategory") == 1) out << " " << Text(device, "InteractiveKey");
            else out << " " << Text(device, "TherapeuticVideoKey") << " " << Text(device, "TherapeuticAudioKey");
        }
    out << "\n";
    return out.str();
}

}  // namespace lv::devcloud

/*
 * Runs automation scripts line by line and stops at the first line that fails. RunFile reads the
 * text, RunText cuts it into lines and records the position for messages, and RunLine splits a
 * line into words and carries out the command, either itself, through the host's hooks or through
 * a function in the process-wide command table. Failures go through Fail, which prints the
 * position and returns false up the chain. Commands that act on the UI run a frame afterwards, so
 * the next line sees their effect.
 */
#include "app/ScriptRunner.h"

#include <charconv>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/xr/Input.h"

namespace lv {

namespace {
// Created on first use, so commands can be registered at any point of start-up. The transparent
// comparison lets Find look up a string_view without building a string.
std::map<std::string, ScriptCommands::Fn, std::less<>>& Commands() {
    static std::map<std::string, ScriptCommands::Fn, std::less<>> c;
    return c;
}

bool ParseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    // The whole word must be a number: "5" passes, "5s" does not.
    return r.ec == std::errc() && r.ptr == end;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Keeps a text of several lines on one line of the output.
        if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    return out + "\"";
}
}  // namespace

// A name registered twice keeps the later function.
void ScriptCommands::Register(std::string name, Fn fn) { Commands()[std::move(name)] = std::move(fn); }

// The pointer leads into the map and stays valid when other commands are added; null means the
// name is unknown.
const ScriptCommands::Fn* ScriptCommands::Find(std::string_view name) {
    auto it = Commands().find(name);
    return it == Commands().end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptCommands::Names() {
    std::vector<std::string> out;
    for (auto& [n, f] : Commands()) out.push_back(n);
    return out;
}

ScriptRunner::ScriptRunner(ScriptHost host, std::ostream& out) : _host(std::move(host)), _out(out) {}

// Splits on spaces and tabs outside quotes. A quote may start inside a word and does not end it:
// a"b c"d gives the single word ab cd. Backslash escapes count only within quotes.
std::vector<std::string> ScriptRunner::Split(std::string_view line, std::string* error) {
    std::vector<std::string> words;
    std::string cur;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size()) {
                const char n = line[++i];
                cur += n == 'n' ? '\n' : n == 't' ? '\t' : n;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            // An opening quote alone starts a word, so "" yields an empty argument instead of
            // vanishing.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(cur));
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (quoted && error) *error = "unterminated quote";
    if (inWord) words.push_back(std::move(cur));
    return words;
}

bool ScriptRunner::Fail(const std::string& message) {
    // Silent while wait-until is polling, since an expectation that does not hold yet is no
    // failure.
    if (!_quiet) _out << "FAILED " << _where << ": " << message << std::endl;
    return false;
}

bool ScriptRunner::RunFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return Fail("cannot read script " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return RunText(ss.str(), path);
}

bool ScriptRunner::RunText(std::string_view text, std::string_view source) {
    int lineNo = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Blank lines and comments count too, so the reported number matches the line in the
        // script.
        ++lineNo;
        _where = std::string(source) + ":" + std::to_string(lineNo);
        if (!RunLine(line)) return false;
    }
    return true;
}

bool ScriptRunner::RunLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    std::string error;
    auto w = Split(line, &error);
    if (!error.empty()) return Fail(error);
    // A # starts a comment only as the first character of the first word; later in a line it is
    // ordinary text.
    if (w.empty() || w[0][0] == '#') return true;
    const std::string& cmd = w[0];
    auto need = [&](size_t n) { return w.size() >= n + 1; };
    auto find = [&](const std::string& path) { return SceneManager::FindObject(path); };

    if (cmd == "wait-until") {
        // wait-until [SECONDS] expect-… (or call …): frames until the expectation holds (or
        // the command succeeds), for at most SECONDS of wall-clock time (default 30). App
        // time passes only as fast as the workers (decoders, transfers) deliver, so what the
        // expectation waits for comes at the same point of the run on any machine.
        size_t first = 1;
        double limit = 30;
        // Without a leading number the limit stays 30 and the inner command starts at word 1; in
        // "wait-until 5 expect-scene main" it starts at word 2.
        if (need(1) && ParseNumber(w[1], limit)) first = 2;
        if (!need(first) || (w[first].rfind("expect-", 0) != 0 && w[first] != "call"))
            return Fail("wait-until needs an expect- command or a call");
        // Written as a negation so that "nan", which parses as a number, is refused as well.
        if (!(limit >= 0)) return Fail("wait-until needs a limit of 0 seconds or more");
        // The original text is taken, not the split words, because RunLine splits it again and
        // needs the quotes and escapes intact.
        const std::string inner = JoinFrom(line, first);
        // The inner line runs anew at each poll, so a call used here must bear being repeated
        // until it succeeds.
        const bool held = Engine::RunUntil([&] {
            _quiet = true;
            const bool ok = RunLine(inner);
            _quiet = false;
            return ok;
        }, limit);
        // After a timeout the line runs once more with messages on: this prints the reason for the
        // failure, or still passes if the expectation holds by now.
        return held || RunLine(inner);
    }
    if (cmd == "frames" || cmd == "wait") {
        double v = 0;
        if (!need(1) || !ParseNumber(w[1], v) || v < 0) return Fail(cmd + " needs a number");
        // Frames counts whole frames, dropping any fraction; wait takes seconds.
        if (cmd == "frames") Engine::RunFrames(static_cast<int>(v));
        else Engine::RunFor(v);
        return true;
    }
    if (cmd == "click") {
        if (!need(1)) return Fail("click needs a path");
        Object* o = find(w[1]);
        if (!o) return Fail("click " + w[1] + ": no such object");
        // Host hooks return an empty string for success and otherwise the reason; an unset hook
        // makes the command fail with a message.
        std::string why = _host.click ? _host.click(o) : "clicking is not available";
        if (!why.empty()) return Fail("click " + w[1] + ": " + why);
        Engine::Frame();
        return true;
    }
    if (cmd == "type") {
        if (!need(2)) return Fail("type needs a path and a text");
        Object* o = find(w[1]);
        if (!o) return Fail("type " + w[1] + ": no such object");
        std::string text = w[2];
        // Unquoted words are joined with single spaces; quote the text to keep tabs or runs of
        // spaces.
        for (size_t i = 3; i < w.size(); ++i) text += " " + w[i];
        std::string why = _host.type ? _host.type(o, text) : "typing is not available";
        if (!why.empty()) return Fail("type " + w[1] + ": " + why);
        Engine::Frame();
        return true;
    }
    if (cmd == "key") {
        if (!need(1)) return Fail("key needs a name");
        Key k = Input::KeyFromName(w[1]);
        if (k == Key::Count) return Fail("unknown key " + w[1]);
        // The host hook comes first, so it acts before the key press is registered and the frame
        // handles it.
        if (_host.beforeKey) _host.beforeKey(static_cast<int>(k));
        Input::PressKey(k);
        Engine::Frame();
        return true;
    }
    if (cmd == "expect-text") {
        if (!need(2)) return Fail("expect-text needs a path and a text");
        Object* o = find(w[1]);
        if (!o) return Fail("expect-text " + w[1] + ": no such object; expected " + Quote(w[2]));
        std::string actual = VisibleText(o);
        if (actual != w[2]) return Fail("expect-text " + w[1] + ": expected " + Quote(w[2]) + ", actual " + Quote(actual));
        return true;
    }
    if (cmd == "expect-visible" || cmd == "expect-hidden") {
        if (!need(1)) return Fail(cmd + " needs a path");
        Object* o = find(w[1]);
        // A missing object counts as not visible, so expect-hidden passes for it while
        // expect-visible fails with "no such object".
        const bool visible = o && (_host.isVisible ? _host.isVisible(o) : o->ActiveInHierarchy());
        const bool want = cmd == "expect-visible";
        if (visible != want)
            return Fail(cmd + " " + w[1] + ": expected " + (want ? "visible" : "hidden") + ", actual " +
                        (o ? (visible ? "visible" : "hidden") : "no such object"));
        return true;
    }
    if (cmd == "expect-scene") {
        if (!need(1)) return Fail("expect-scene needs a name");
        auto actual = SceneManager::GetActiveScene().name;
        if (actual != w[1]) return Fail("expect-scene: expected " + w[1] + ", actual " + actual);
        return true;
    }
    if (cmd == "call") {
        if (!need(1)) return Fail("call needs a command name");
        const auto* fn = ScriptCommands::Find(w[1]);
        if (!fn) return Fail("call: unknown command " + w[1]);
        std::vector<std::string> args(w.begin() + 2, w.end());
        std::string why = (*fn)(args);
        if (!why.empty()) return Fail("call " + w[1] + ": " + why);
        return true;
    }
    if (cmd == "dump") {
        Dump();
        return true;
    }
    if (cmd == "screenshot") {
        if (!need(1)) return Fail("screenshot needs a file");
        std::string why = _host.screenshot ? _host.screenshot(w[1]) : "no renderer in this run";
        if (!why.empty()) return Fail("screenshot " + w[1] + ": " + why);
        return true;
    }
    return Fail("unknown command " + cmd);
}

// Expects a line Split has accepted, with its quotes closed, and must follow the same quoting
// rules so that both count words alike.
std::string ScriptRunner::JoinFrom(std::string_view line, size_t word) {
    // The original text from the given word on (quotes and escapes kept as written).
    size_t pos = 0, seen = 0;
    bool inWord = false, quoted = false;
    for (; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (quoted) {
            // Steps over the escaped character, so \" does not end the quoted part.
            if (c == '\\') ++pos;
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == ' ' || c == '\t') {
            inWord = false;
            continue;
        }
        if (!inWord) {
            // At the start of a word, seen is that word's index, so the loop stops with pos on its
            // first character.
            if (seen == word) break;
            ++seen;
            inWord = true;
        }
        if (c == '"') quoted = true;
    }
    return std::string(line.substr(pos));
}

// Searches depth first, in child order, and returns the first text found; inactive branches
// contribute nothing.
std::string ScriptRunner::VisibleText(Object* o) const {
    if (!_host.ownText || !o->IsAlive() || !o->ActiveInHierarchy()) return {};
    // An object with a text of its own ends the search here even if that text is empty; its
    // children are not consulted.
    if (auto own = _host.ownText(o)) return *own;
    for (Object* ch : o->Children())
        if (auto t = VisibleText(ch); !t.empty()) return t;
    return {};
}

void ScriptRunner::Dump() {
    // A std::function captured by reference, so the lambda can call itself. An inactive object
    // hides its whole subtree from the dump.
    std::function<void(Object*, int)> print = [&](Object* o, int depth) {
        if (!o->IsAlive() || !o->ActiveInHierarchy()) return;
        _out << std::string(static_cast<size_t>(depth) * 2, ' ') << o->Name();
        if (_host.ownText && o->ActiveInHierarchy())
            if (auto own = _host.ownText(o); own && !own->empty()) _out << " " << Quote(*own);
        _out << "\n";
        for (Object* ch : o->Children()) print(ch, depth + 1);
    };
    _out << "scene " << SceneManager::GetActiveScene().name << "\n";
    for (Object* r : SceneManager::ActiveSceneData().roots) print(r, 1);
    _out << "persistent\n";
    for (Object* r : SceneManager::PersistentScene().roots) print(r, 1);
    _out.flush();
}

}  // namespace lv

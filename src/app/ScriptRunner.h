#pragma once
// The automation language: drives the real app frame by frame, one command per line.
//
//   frames N                 run N frames
//   wait SECONDS             run frames until that much app time has passed
//   click PATH               click the object through the pointer events
//   type PATH TEXT           type TEXT into the text field at PATH (TEXT may be quoted; no Enter)
//   key NAME                 press a key: escape, enter, up, down, left, right, space, r, …
//   expect-text PATH "TEXT"  the visible text at or under PATH equals TEXT (\n is a line break)
//   expect-visible PATH      the object exists and is shown
//   expect-hidden PATH       the object is missing, inactive or fully transparent
//   expect-scene NAME        the active scene's name
//   wait-until [SECONDS] expect-…   runs frames until the expectation holds (or a call
//                            succeeds: `wait-until call NAME ARGS…`) (at most
//                            SECONDS of wall-clock time, default 30: network answers)
//   call NAME [ARGS…]        runs a command that a subsystem registered (see ScriptCommands)
//   dump                     prints the active scene's tree of active objects
//   screenshot FILE          renders the current frame to a PNG file
//   # …                      a comment
// PATH is an object path such as Canvas/LoginMenu/LoginButton (active scene first, then the
// objects that persist across scenes).
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

class Object;

// Commands that subsystems add to the language ("call NAME ARGS").
class ScriptCommands {
public:
    // Returns an empty text on success, else the reason of the failure.
    using Fn = std::function<std::string(const std::vector<std::string>& args)>;
    static void Register(std::string name, Fn fn);
    static const Fn* Find(std::string_view name);
    static std::vector<std::string> Names();
};

// What the driver needs from the UI and the renderer; set by the app.
struct ScriptHost {
    std::function<std::string(Object*)> click;                    // empty on success
    std::function<std::string(Object*, const std::string&)> type;  // empty on success
    // The text the object itself shows (its text or text-field component), none when it has
    // no text or the text is not visible.
    std::function<std::optional<std::string>(Object*)> ownText;
    std::function<bool(Object*)> isVisible;
    std::function<std::string(const std::string& file)> screenshot;  // empty on success
    // Before a key press reaches the device input (e.g. Enter submits the selected field).
    std::function<void(int key)> beforeKey;
};

class ScriptRunner {
public:
    ScriptRunner(ScriptHost host, std::ostream& out);
    // Runs a whole script; false at the first failure (already reported on `out`).
    bool RunFile(const std::string& path);
    bool RunText(std::string_view text, std::string_view source = "script");
    // One line; false on failure.
    bool RunLine(std::string_view line);
    void Dump();
    // The object's own visible text, else the first one below it, depth-first.
    std::string VisibleText(Object* o) const;

    // Splits a line into words; double quotes group words and \n, \" and \\ are escapes.
    static std::vector<std::string> Split(std::string_view line, std::string* error = nullptr);
    // The text of `line` from word `word` (0-based) on, as written.
    static std::string JoinFrom(std::string_view line, size_t word);

private:
    bool Fail(const std::string& message);
    ScriptHost _host;
    std::ostream& _out;
    std::string _where;
    bool _quiet = false;
};

}  // namespace lv

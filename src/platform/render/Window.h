#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (functions through libepoxy).
// A hidden window uses SDL's off-screen driver (EGL, no display needed) when it can, so
// screenshots work in CI; a visible one needs a display (X11 or Wayland).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace lv {

enum class FormFactor : uint8_t { VR, Phone };

struct WindowOptions {
    FormFactor formFactor = FormFactor::VR;
    int width = 0, height = 0;  // 0: the form factor's default (1280×720, or 540×960 for phones)
    bool hidden = false;
    std::string title = "Lumivale";
    std::string fontDir;  // empty: the installed Roboto
    int samples = 0;      // multisampling of the frame (4 smooths panel edges in 3-D; costs fill rate)
};

enum class WindowKey : uint8_t {
    Unknown, Escape, Enter, Up, Down, Left, Right, Space, Backspace, Tab, Delete, R, F1, N, S, F,
    LeftAlt, RightAlt, LeftShift, RightShift, LeftCtrl, RightCtrl, Home, End, Count
};

// A key going down or up, or (key Unknown, `text` set) characters typed, in the order the
// window received them.
struct KeyEvent {
    WindowKey key = WindowKey::Unknown;
    int32_t sdlKey = 0;  // SDL keycode, for keys without a name of ours
    bool down = false;
    bool repeat = false;
    std::string text = {};  // typed characters, UTF-8
    int buttonsBefore = 0;  // mouse button events the pump received before this one
};

struct MouseButtonEvent {
    int button = 0;  // 0 left, 1 right, 2 middle
    bool down = false;
    Vec2 position;   // window pixels, origin top left
};

// Everything the window received since the last pump, plus the mouse state after it.
struct WindowEvents {
    bool quit = false;
    std::vector<KeyEvent> keys;
    std::vector<MouseButtonEvent> buttons;
    std::string text;           // all typed text of the pump, UTF-8 (also in `keys`, in order)
    Vec2 mouse;                 // window pixels, origin top left
    Vec2 mouseDelta;            // motion since the last pump, window pixels (y down)
    bool mouseInside = false;   // the pointer is over the window
    bool mouseDown[3] = {false, false, false};
    Vec2 wheel;                 // scroll steps (y > 0: away from the user)
    bool resized = false;
    int width = 0, height = 0;  // window size in pixels after the pump

    // The mouse in the UI's screen pixels (origin lower left, y up).
    Vec2 ScreenMouse() const { return {mouse.x, static_cast<float>(height) - mouse.y}; }
};

class Window {
public:
    Window() = default;
    ~Window() { Close(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with a reason when no window or no GL 3.3 context can be made.
    bool Open(const WindowOptions& options, std::string* why = nullptr);
    void Close();
    bool IsOpen() const { return _window != nullptr; }

    void MakeCurrent();
    void Swap();
    void SetTitle(const std::string& title);
    // Whether the driver took the swap interval of 1 (vsync); it may still not wait.
    bool VsyncRequested() const { return _vsync; }
    WindowEvents PumpEvents();

    int Width() const { return _width; }   // drawable pixels
    int Height() const { return _height; }
    const WindowOptions& Options() const { return _options; }
    const std::string& VideoDriver() const { return _driver; }

    static Vec2 DefaultSize(FormFactor f) { return f == FormFactor::Phone ? Vec2{540, 960} : Vec2{1280, 720}; }
    static WindowKey KeyFromSdl(int32_t sdlKeycode);
    // Lower-case name ("escape", "enter", "up", "r", "f1", "left alt", …); "" for Unknown.
    static const char* KeyName(WindowKey key);

private:
    void* _window = nullptr;   // SDL_Window
    void* _context = nullptr;  // SDL_GLContext
    int _width = 0, _height = 0;
    WindowOptions _options;
    std::string _driver;
    bool _mouseDown[3] = {false, false, false};
    bool _mouseInside = false;
    bool _vsync = false;
    Vec2 _mouse;
};

}  // namespace lv

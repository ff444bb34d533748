/*
 * Opens one desktop window with an OpenGL 3.3 core context through SDL and turns SDL's event queue
 * into one batch per pump. Open first has StartVideo bring up a video driver suited to a hidden or
 * visible window, then makes the window, the context and the swap interval in that order.
 * PumpEvents drains the queue and carries the mouse position, buttons and inside flag over from
 * one call to the next. The driver state belongs to the process, is shared by every Window and has
 * no lock.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/engine/Log.h"

namespace lv {

namespace {

// SDL's video subsystem and the GL library stay loaded for the whole process once they
// are up: Mesa keeps one-time state in the driver, and unloading it would leak that state
// (and cost a reload for every window a test opens).
bool gVideoUp = false;
// The name SDL reported for the running driver. It counts only while gVideoUp is true, since a
// shutdown leaves the old name here.
std::string gVideoDriver;

// A variable set to an empty string counts as unset. This looks at the environment alone and does
// not try to reach the display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// `driver` null: SDL's own choice, but not the off-screen driver a hidden window left
// behind (a visible window there would never be seen).
bool StartVideo(const char* driver, std::string& why) {
    // A running driver is kept when it suits the request: with "x11" up, a null driver returns at
    // once, while "offscreen" falls through to a restart.
    if (gVideoUp && (driver ? gVideoDriver == driver : gVideoDriver != "offscreen")) return true;
    if (gVideoUp) {
        // The GL library belongs to the video subsystem, so it goes first. Windows opened under
        // the old driver must be closed before a switch.
        SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        gVideoUp = false;
    }
    // The override priority beats an SDL_VIDEODRIVER environment variable. Without the reset in
    // the other branch, an earlier "offscreen" hint would still pick the driver for a visible
    // window.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        why = std::string("no OpenGL library: ") + SDL_GetError();
        // Undoes the half-finished start. gVideoUp is still false here, so the next call begins
        // from scratch.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    gVideoUp = true;
    const char* name = SDL_GetCurrentVideoDriver();
    gVideoDriver = name ? name : "";
    return true;
}

}  // namespace

// Works on keycodes, which follow the keyboard layout, so R is the key that types r wherever it
// sits. The letter codes stay the same with Shift held.
WindowKey Window::KeyFromSdl(int32_t k) {
    switch (k) {
        case SDLK_ESCAPE: return WindowKey::Escape;
        case SDLK_RETURN: case SDLK_KP_ENTER: return WindowKey::Enter;
        case SDLK_UP: return WindowKey::Up;
        case SDLK_DOWN: return WindowKey::Down;
        case SDLK_LEFT: return WindowKey::Left;
        case SDLK_RIGHT: return WindowKey::Right;
        case SDLK_SPACE: return WindowKey::Space;
        case SDLK_BACKSPACE: return WindowKey::Backspace;
        case SDLK_TAB: return WindowKey::Tab;
        case SDLK_DELETE: return WindowKey::Delete;
        case SDLK_r: return WindowKey::R;
        case SDLK_n: return WindowKey::N;
        case SDLK_s: return WindowKey::S;
        case SDLK_f: return WindowKey::F;
        case SDLK_F1: return WindowKey::F1;
        case SDLK_HOME: return WindowKey::Home;
        case SDLK_END: return WindowKey::End;
        case SDLK_LALT: return WindowKey::LeftAlt;
        case SDLK_RALT: return WindowKey::RightAlt;
        case SDLK_LSHIFT: return WindowKey::LeftShift;
        case SDLK_RSHIFT: return WindowKey::RightShift;
        case SDLK_LCTRL: return WindowKey::LeftCtrl;
        case SDLK_RCTRL: return WindowKey::RightCtrl;
        default: return WindowKey::Unknown;
    }
}

// The table is indexed by the enum value, so names must keep the order of WindowKey. The assertion
// catches a missing name but not two swapped ones.
const char* Window::KeyName(WindowKey key) {
    static const char* const names[] = {"", "escape", "enter", "up", "down", "left", "right", "space", "backspace",
                                        "tab", "delete", "r", "f1", "n", "s", "f", "left alt", "right alt", "left shift",
                                        "right shift", "left ctrl", "right ctrl", "home", "end"};
    static_assert(std::size(names) == static_cast<size_t>(WindowKey::Count));
    const auto i = static_cast<size_t>(key);
    return i < std::size(names) ? names[i] : "";
}

// Closes what was open before, so one Window can be reopened. Each failure goes through the local
// fail, which fills `why` if given, logs the reason and returns false.
bool Window::Open(const WindowOptions& options, std::string* why) {
    Close();
    _options = options;
    std::string reason;
    auto fail = [&](const std::string& r) {
        if (why) *why = r;
        Log::Error("window: {}", r);
        return false;
    };

    // A hidden window needs no display: the off-screen driver renders through EGL.
    bool started = false;
    // If the off-screen driver does not start, a hidden window falls back to SDL's own choice
    // below.
    if (options.hidden) started = StartVideo("offscreen", reason);
    if (!started) {
        if (!HasDisplay() && !options.hidden)
            return fail("no display reachable (DISPLAY and WAYLAND_DISPLAY are unset)");
        if (!StartVideo(nullptr, reason)) return fail("cannot start SDL video: " + reason);
        // With the hint reset, the environment can still make SDL pick the off-screen driver, so
        // the name is checked after the start too.
        if (!options.hidden && gVideoDriver == "offscreen") return fail("no display reachable");
    }
    _driver = gVideoDriver;

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    const Vec2 def = DefaultSize(options.formFactor);
    // Width and height fall back separately: a width of 800 with height 0 gives 800×720 in the VR
    // form factor.
    const int w = options.width > 0 ? options.width : static_cast<int>(def.x);
    const int h = options.height > 0 ? options.height : static_cast<int>(def.y);
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_Window* win = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) return fail(std::string("cannot create the window: ") + SDL_GetError());
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        // The error text is copied before the window is destroyed, because later SDL calls may
        // replace it.
        std::string r = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(win);
        return fail(r);
    }
    // Stored before the version check so that Close can release both if it fails.
    _window = win;
    _context = ctx;
    SDL_GL_MakeCurrent(win, ctx);
    // epoxy encodes the version as ten times major plus minor, so 3.3 is 33. It asks the current
    // context, hence MakeCurrent first.
    if (epoxy_gl_version() < 33) {
        Close();
        return fail("OpenGL 3.3 is not available");
    }
    // The swap interval applies to the current context. A hidden window gets 0 so that Swap does
    // not wait for a display refresh.
    _vsync = !options.hidden && SDL_GL_SetSwapInterval(1) == 0;
    if (options.hidden) SDL_GL_SetSwapInterval(0);
    // Typed text arrives as text events (with the keyboard's layout applied).
    if (!options.hidden) SDL_StartTextInput();
    SDL_GL_GetDrawableSize(win, &_width, &_height);
    // Falls back to the requested size when SDL reports no drawable area, so the stored size is
    // not zero.
    if (_width <= 0 || _height <= 0) {
        _width = w;
        _height = h;
    }
    Log::Info("window {}×{} on '{}': {}", _width, _height, _driver,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Can be called repeatedly, since the handles are cleared. The context goes before the window it
// draws to, and held buttons are forgotten so that a reopened window does not start with one
// pressed.
void Window::Close() {
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    _context = nullptr;
    _window = nullptr;
    _width = _height = 0;
    for (bool& b : _mouseDown) b = false;
}

void Window::MakeCurrent() {
    if (_window) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context));
}

void Window::SetTitle(const std::string& title) {
    _options.title = title;
    if (_window) SDL_SetWindowTitle(static_cast<SDL_Window*>(_window), title.c_str());
}

void Window::Swap() {
    if (_window) SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
}

// Drains the whole queue, so the batch holds both the ordered events and the state left after the
// last one. A press and release within one pump give two entries in `buttons` but a false
// mouseDown.
WindowEvents Window::PumpEvents() {
    WindowEvents ev;
    // Without a window the answer is quit, so a loop that runs until quit ends.
    if (!_window) {
        ev.quit = true;
        return ev;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: ev.quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) ev.quit = true;
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ev.resized = true;
                else if (e.window.event == SDL_WINDOWEVENT_ENTER) _mouseInside = true;
                else if (e.window.event == SDL_WINDOWEVENT_LEAVE) _mouseInside = false;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Keys without a name still arrive, as Unknown with their SDL keycode. The button
                // count orders keys against clicks: a key pressed after one click in this pump
                // gets 1.
                ev.keys.push_back({KeyFromSdl(e.key.keysym.sym), e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0, {},
                                   static_cast<int>(ev.buttons.size())});
                break;
            case SDL_TEXTINPUT: {
                KeyEvent typed;
                typed.text = e.text.text;
                typed.buttonsBefore = static_cast<int>(ev.buttons.size());
                ev.text += typed.text;
                ev.keys.push_back(std::move(typed));
                break;
            }
            case SDL_MOUSEMOTION:
                _mouse = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                ev.mouseDelta += Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
                _mouseInside = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                              : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
                // Other buttons are dropped here, as -1 would index outside _mouseDown.
                if (b < 0) break;
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                _mouseDown[b] = down;
                _mouse = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                ev.buttons.push_back({b, down, _mouse});
                break;
            }
            case SDL_MOUSEWHEEL: {
                // Undoes a flipped scroll direction: a reported y of 1 becomes -1.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                ev.wheel += Vec2{static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)} * flip;
                break;
            }
            default: break;
        }
    }
    // Asked once after the loop, so several size changes in one pump end in the final size.
    if (ev.resized) {
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &_width, &_height);
    }
    // Enter and leave events only come with motion; SDL's focus also knows a pointer that
    // was over the window when it opened.
    if (SDL_GetMouseFocus() == static_cast<SDL_Window*>(_window)) {
        // The position is fetched only if no event had placed the pointer inside; otherwise the
        // one from the events stands.
        if (!_mouseInside) {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            _mouse = {static_cast<float>(x), static_cast<float>(y)};
        }
        _mouseInside = true;
    }
    ev.mouse = _mouse;
    ev.mouseInside = _mouseInside;
    for (int i = 0; i < 3; ++i) ev.mouseDown[i] = _mouseDown[i];
    ev.width = _width;
    ev.height = _height;
    return ev;
}

}  // namespace lv

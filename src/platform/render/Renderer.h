#pragma once
// The desktop renderer: one window, drawn once per frame in FramePhase::Render.
//   3-D scene through the main Camera: SphereRenderer, PlaneRenderer, ShellRenderer
//   (back to front), then world-space canvases placed in 3-D, then screen-space canvases.
// Every frame is drawn into an off-screen frame buffer first, so a screenshot is the same
// picture a user sees, and it works with the off-screen video driver (no display).
//
// Wiring (desktop runtime):
//   Renderer::Init({formFactor, 0, 0, /*hidden*/ false, "Lumivale"});
//   Renderer::Install();                   // draws in FramePhase::Render every frame
//   each frame, before Engine::Frame():    auto ev = Renderer::PumpEvents();
//   Renderer::Screenshot("out.png");       // any time after Init
//   Renderer::Shutdown();
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Window.h"

namespace lv {

struct Texture;
class RectTransform;

struct FrameStats {
    int drawCalls = 0;
    int quads = 0;
    int canvases = 0;
    int meshes = 0;
};

class Renderer {
public:
    // Opens the window and the GL resources; false with a reason (the app can go on
    // headless). Installs the real text metrics for the UI layout.
    static bool Init(const WindowOptions& options, std::string* why = nullptr);
    static bool IsInitialized();
    static void Shutdown();

    // Adds the frame's drawing to FramePhase::Render (again after Engine::Reset). A hidden
    // window is not drawn every frame: Screenshot and ReadFrame draw when asked.
    static void Install();
    // Draws the current state of the scene and the UI and shows it in the window.
    static void Render();
    // Window input since the last call; also keeps the UI's screen size in step with the window.
    static WindowEvents PumpEvents();

    // Draws the current frame off screen and writes it as a PNG (opaque).
    static bool Screenshot(const std::string& path, std::string* why = nullptr);
    // Draws the current frame off screen into `out` (RGBA, rows top to bottom).
    static bool ReadFrame(Texture& out, std::string* why = nullptr);

    // Makes the GPU copy of a texture current now (uploads it, or its planes, when it
    // changed) and waits until GL has it; false without a renderer. A frame uploads what it
    // draws by itself: this is for measuring the upload alone.
    static bool Upload(const std::shared_ptr<Texture>& texture);

    // Text sizes for the UI layout from the real font metrics (needs no window).
    static bool InstallTextMeasurer();

    // Where an element lands in the frame: the bounding box of its drawn corners in pixels,
    // origin top left as in a screenshot. False when it is not on an active canvas, or (a
    // world-space canvas) a corner is behind the camera.
    static bool ScreenRectOf(const RectTransform& element, Rect& out);

    static Window* GetWindow();
    static Vec2 FrameSize();
    static const FrameStats& LastFrameStats();
    // Frames drawn since Init (shown or read).
    static uint64_t FramesDrawn();
    // Textures with a GL copy; copies of textures no one holds are freed after each frame.
    static size_t GpuTextureCount();
    // Shown where no camera draws (phone build, start-up).
    static inline Color clearColor = Color::Black();
};

}  // namespace lv

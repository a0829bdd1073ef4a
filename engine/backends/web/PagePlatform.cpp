// The browser backend.
//
// One animation frame: nothing while the page is hidden; nothing when the target frame rate
// wants fewer frames than the display shows; else one frame of the run (whose first step reads
// the canvas's size, the safe area, the visibility and the pointer here, and whose rendering
// step draws the scene and the UI). The browser shows what was drawn when the callback returns.
#include "engine/backends/web/PagePlatform.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/backends/web/PagePointer.h"
#include "engine/backends/web/PageRenderScale.h"
#include "engine/backends/web/PageSound.h"
#include "engine/backends/web/PageStorage.h"
#include "engine/backends/web/PageSurface.h"
#include "engine/base/DeviceStorageSetup.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/HapticsSetup.h"
#include "engine/platform/PlatformState.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/UIPass.h"

// clang-format off
// The safe area's insets in CSS pixels (top, right, bottom, left), measured on a hidden element
// padded by the page's env(safe-area-inset-*) values.
EM_JS(void, PageSafeAreaInsets, (double* insets), {
    var probe = document.getElementById("safe-area-probe");
    if (!probe) {
        probe = document.createElement("div");
        probe.id = "safe-area-probe";
        probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top) env(safe-area-inset-right) " +
            "env(safe-area-inset-bottom) env(safe-area-inset-left)";
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var values = [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft];
    for (var i = 0; i < 4; ++i) HEAPF64[(insets >> 3) + i] = parseFloat(values[i]) || 0;
});

// A buzz of the phone's vibrator, where the browser has one (it takes a length only).
EM_JS(void, PageVibrate, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});

// What the page's tests and benchmarks read: the pointer the device gave the last frame
// (normalised, from the bottom-left) and, while the page keeps a list in Module.frameRecord,
// each frame's work and interval in milliseconds.
EM_JS(void, PagePublishPointer, (int held, double x, double y, int touches), {
    Module.pointer = { held: !!held, x: x, y: y, touches: touches };
});
EM_JS(void, PageFrameDone, (double workMilliseconds, double intervalMilliseconds, double renderScale), {
    Module.renderScale = renderScale;
    if (Module.frameRecord) Module.frameRecord.push([workMilliseconds, intervalMilliseconds, renderScale]);
});

// Whether the page holds its render scale: window.breakwallHoldRenderScale true holds it at its
// top, a number at that many pixels a CSS pixel (the benchmarks and tests compare, and may change
// it while the page runs); 0 adapts.
EM_JS(double, PageHeldRenderScale, (), {
    var held = window.breakwallHoldRenderScale;
    return held === true ? -1 : (typeof held === "number" && held > 0 ? held : 0);
});

// Keeps the screen awake (the Screen Wake Lock API, where the browser has it) or lets it sleep.
// The browser lets go of the lock itself when the page is hidden; the page asks again after.
EM_JS(void, PageKeepAwake, (int awake), {
    var lock = Module.wakeLock || (Module.wakeLock = { wanted: false, sentinel: null, asking: false });
    lock.wanted = !!awake;
    if (!navigator.wakeLock) return;
    if (lock.wanted && !lock.sentinel && !lock.asking) {
        lock.asking = true;
        navigator.wakeLock.request("screen").then(function (sentinel) {
            lock.asking = false;
            if (!lock.wanted) {
                sentinel.release();
                return;
            }
            lock.sentinel = sentinel;
            sentinel.addEventListener("release", function () {
                if (lock.sentinel === sentinel) lock.sentinel = null;
            });
        }, function () { lock.asking = false; });
    } else if (!lock.wanted && lock.sentinel) {
        var held = lock.sentinel;
        lock.sentinel = null;
        held.release();
    }
});

// Tells the page that the first frame is on the canvas (its loading cover goes away).
EM_JS(void, PageFirstFrameShown, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

namespace Engine
{
namespace
{
// A frame that took longer than this (a stall, a tab brought back) counts as this long, so that
// timed game logic does not leap.
constexpr double MaxFrameMilliseconds = 250.0;
// An animation frame that comes this much before the next frame is due still runs it: display
// frames come with some jitter.
constexpr double EarlyFrameMilliseconds = 4.0;
// Pieces of merged scenery made a frame (a level has a few dozen).
constexpr size_t PageSceneryPiecesPerFrame = 4;

double FramePeriodMilliseconds()
{
    int rate = Application::TargetFrameRate();
    return 1000.0 / (rate > 0 ? rate : 60);
}

PagePointer::Button ButtonOf(unsigned short button)
{
    switch (button)
    {
    case 1: return PagePointer::Button::Middle;
    case 2: return PagePointer::Button::Right;
    default: return PagePointer::Button::Left;
    }
}
// The phone's vibrator as the game's haptic device.
struct PageVibrator final : HapticDevice
{
    void Buzz(float strength, float seconds) override
    {
        if (strength > 0)
            PageVibrate(std::max(1, static_cast<int>(std::lround(seconds * 1000.0f))));
    }
};
} // namespace

struct PagePlatform::Impl
{
    explicit Impl(PagePlatform& owner) : owner(owner) {}

    PagePlatform& owner;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    Renderer renderer;
    UIPass uiPass; // the UI over the scene, while the GL context lives
    PagePointer pointer;
    PageVibrator vibrator;
    bool hidden = false;
    PageSurface surface;
    // The canvas's own pixels, which the render scale may make fewer than the screen's.
    PageRenderScale renderScale{PageSurface::MaxPixelRatio};
    double heldScale = 0; // as PageHeldRenderScale gives it: 0 adapts
    int drawingWidth = 0, drawingHeight = 0;
    // The sound, whose device the player's first gesture makes; the mixer owns it, and empties
    // this when it goes.
    std::shared_ptr<PageSound*> sound = std::make_shared<PageSound*>(nullptr);
    // Whether the screen is asked to stay awake, and when the player last touched (ms).
    bool keptAwake = false;
    double lastGesture = 0;
    // Animation frame times in milliseconds.
    double nextFrameDue = -1;
    double previousFrame = -1;
    double frameSeconds = 0;
    bool looping = false;

    bool MakeContext(std::string& error);
    bool Open(std::string& error);
    void ListenToPage();
    void Close();
    void ReadSurface();
    bool AnimationFrame(double time);
    void Gestured();
    void KeepAwake();
    float DrawingScale() const
    {
        return surface.PixelWidth() > 0 ? static_cast<float>(drawingWidth) / static_cast<float>(surface.PixelWidth())
                                        : 1.0f;
    }

    // ---- the page's events
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
    static EM_BOOL OnContextLost(int type, const void* reserved, void* self);
};

// ---- opening and closing -------------------------------------------------------------------------

bool PagePlatform::Impl::MakeContext(std::string& error)
{
    if (context > 0)
        return true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    // The renderer and the UI draw with WebGL 2's own features: asking the browser for each of
    // its extensions would only cost time at the start.
    attributes.enableExtensionsByDefault = EM_FALSE;
    // The page made the context already, with these settings (index.html): this takes it over.
    context = emscripten_webgl_create_context(Canvas, &attributes);
    if (context <= 0)
    {
        error = "this browser cannot draw WebGL 2 in the page (it offers no WebGL 2 context)";
        return false;
    }
    emscripten_webgl_make_context_current(context);
    return true;
}

bool PagePlatform::Impl::Open(std::string& error)
{
    // Every file replaced in the data folder is written through to the browser's storage.
    DeviceStorageSetup::SetFileListener([](const std::string&) { PageStorage::Flush(); });
    if (!MakeContext(error))
        return false;
    lastGesture = emscripten_get_now();
    ReadSurface();
    // Whatever the preparing steps did is not done again.
    if (!renderer.Initialize(error))
        return false;
    if (!uiPass.Start(error))
        return false;
    renderer.SetOverlay([this](World& drawn) { uiPass.Draw(drawn, DrawingScale()); });
    // A level's still scenery is merged over its first frames rather than all in the first one,
    // which would hold a slow phone for a long task.
    renderer.SetSceneryPiecesPerFrame(PageSceneryPiecesPerFrame);

    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        hidden = visibility.hidden;
    ListenToPage();
    return true;
}

void PagePlatform::Impl::ListenToPage()
{
    emscripten_set_touchstart_callback(Canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(Canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(Canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(Canvas, this, EM_FALSE, OnTouch);
    // The mouse goes down on the canvas, and moves and comes up anywhere on the page, so that a
    // release outside the canvas still counts.
    emscripten_set_mousedown_callback(Canvas, this, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(Canvas, this, EM_FALSE, OnContextLost);
}

void PagePlatform::Impl::Close()
{
    emscripten_html5_remove_all_event_listeners();
    uiPass.Stop();
    renderer.SetOverlay({});
    if (context > 0)
    {
        renderer.Shutdown();
        emscripten_webgl_destroy_context(context);
        context = 0;
    }
    DeviceStorageSetup::SetFileListener(nullptr);
}

// ---- the page's events -------------------------------------------------------------------------

// Positions are taken from the page's top-left corner (clientX/Y): the canvas fills the page.
EM_BOOL PagePlatform::Impl::OnTouch(int type, const EmscriptenTouchEvent* event, void* self)
{
    PagePointer& pointer = static_cast<Impl*>(self)->pointer;
    for (int i = 0; i < event->numTouches; ++i)
    {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged)
            continue;
        const float x = static_cast<float>(touch.clientX), y = static_cast<float>(touch.clientY);
        switch (type)
        {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            static_cast<Impl*>(self)->Gestured();
            pointer.TouchDown(touch.identifier, x, y);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: pointer.TouchMove(touch.identifier, x, y); break;
        default: pointer.TouchUp(touch.identifier); break;
        }
    }
    // Handled: the page neither scrolls nor zooms, and makes no mouse events of the touches.
    return EM_TRUE;
}

EM_BOOL PagePlatform::Impl::OnMouse(int type, const EmscriptenMouseEvent* event, void* self)
{
    PagePointer& pointer = static_cast<Impl*>(self)->pointer;
    const float x = static_cast<float>(event->clientX), y = static_cast<float>(event->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
        static_cast<Impl*>(self)->Gestured();
    switch (type)
    {
    case EMSCRIPTEN_EVENT_MOUSEDOWN: pointer.MouseButton(ButtonOf(event->button), true, x, y); return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP: pointer.MouseButton(ButtonOf(event->button), false, x, y); return EM_FALSE;
    default: pointer.MouseMove(x, y); return EM_FALSE;
    }
}

EM_BOOL PagePlatform::Impl::OnKey(int, const EmscriptenKeyboardEvent*, void* self)
{
    static_cast<Impl*>(self)->Gestured();
    return EM_FALSE; // the key goes on to the page
}

EM_BOOL PagePlatform::Impl::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self)
{
    Impl& impl = *static_cast<Impl*>(self);
    impl.hidden = event->hidden;
    if (impl.hidden)
    {
        // A hidden page gets no more animation frames and may be closed without another word:
        // the pause goes out now, and then everything to the browser's storage.
        impl.pointer.ReleaseAll();
        impl.owner.ChangePaused(true);
        impl.renderScale.Interrupt();
        impl.keptAwake = false;
        PageKeepAwake(0);
        PageStorage::Flush();
    }
    return EM_FALSE;
}

EM_BOOL PagePlatform::Impl::OnContextLost(int, const void*, void*)
{
    Debug::LogError("The browser took the page's WebGL context away; reload the page to go on.");
    return EM_TRUE;
}

// ---- each frame --------------------------------------------------------------------------------

void PagePlatform::Impl::ReadSurface()
{
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(Canvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return; // not there: the game keeps the last size
    // The same drawing size keeps the same screen (the insets change only with it, when the
    // phone turns); the CSS size is taken either way, so that the pointer lands right.
    const bool resized = surface.Resize(cssWidth, cssHeight, emscripten_get_device_pixel_ratio());
    const int pixelWidth = surface.PixelWidth(), pixelHeight = surface.PixelHeight();
    if (pixelWidth <= 0)
        return;

    // The canvas's own pixels: the render scale's, at most the screen's. Only the drawing
    // changes with them; the game's screen, its UI and where touches land stay as they are.
    const double ratio = pixelWidth / surface.CssWidth();
    if (ratio != renderScale.Top())
        renderScale.SetTop(ratio);
    if (const double held = PageHeldRenderScale(); held != heldScale)
    {
        heldScale = held;
        if (held == 0)
            renderScale.Adapt();
        else
            renderScale.Hold(held > 0 ? held : 0);
    }
    const double drawn = std::min(renderScale.Scale(), ratio);
    const int drawWidth = std::clamp(static_cast<int>(std::lround(surface.CssWidth() * drawn)), 1, pixelWidth);
    const int drawHeight = std::clamp(static_cast<int>(std::lround(surface.CssHeight() * drawn)), 1, pixelHeight);
    if (drawWidth != drawingWidth || drawHeight != drawingHeight)
    {
        // A canvas given a size anew drops its drawing buffer, even at the same size (the page
        // sizes it before the game starts).
        int canvasWidth = 0, canvasHeight = 0;
        emscripten_get_canvas_element_size(Canvas, &canvasWidth, &canvasHeight);
        if (canvasWidth != drawWidth || canvasHeight != drawHeight)
            emscripten_set_canvas_element_size(Canvas, drawWidth, drawHeight);
        drawingWidth = drawWidth;
        drawingHeight = drawHeight;
        renderer.SetDrawingSize(drawWidth, drawHeight);
    }

    if (!resized)
        return;
    owner.SetScreenSize(pixelWidth, pixelHeight);
    if (owner.Options().safeArea)
        return; // a simulated notch

    // The safe area: the screen less the page's insets (notches, rounded corners, home bar).
    double insets[4] = {}; // top, right, bottom, left, CSS pixels
    PageSafeAreaInsets(insets);
    const double scaleX = pixelWidth / surface.CssWidth(), scaleY = pixelHeight / surface.CssHeight();
    ScreenRect area;
    area.x = static_cast<float>(insets[3] * scaleX);
    area.y = static_cast<float>(insets[2] * scaleY);
    area.width = static_cast<float>(std::max(1.0, pixelWidth - (insets[1] + insets[3]) * scaleX));
    area.height = static_cast<float>(std::max(1.0, pixelHeight - (insets[0] + insets[2]) * scaleY));
    PlatformState::SetSafeArea(area);
}

// The player touched or clicked: the sound's device is made within the gesture (the browser lets
// it play then), and the screen's sleep time-out starts again.
void PagePlatform::Impl::Gestured()
{
    lastGesture = emscripten_get_now();
    if (*sound)
        (*sound)->OpenDevice();
}

// The screen stays awake while the game runs in sight and is not paused, as the game's sleep
// time-out asks: never sleeping (-1), or for that many seconds after the last touch; the
// device's own setting (-2) holds no lock.
void PagePlatform::Impl::KeepAwake()
{
    const World* world = owner.RunWorld();
    const int timeout = Screen::SleepTimeout();
    const bool recent = timeout > 0 && emscripten_get_now() - lastGesture < timeout * 1000.0;
    const bool awake = !hidden && world && !world->GamePaused() && (timeout == -1 || recent);
    if (awake == keptAwake)
        return;
    keptAwake = awake;
    PageKeepAwake(awake);
}

bool PagePlatform::Impl::AnimationFrame(double time)
{
    if (owner.RunIsOver())
    {
        looping = false;
        owner.EndRun();
        PageStorage::Flush();
        return EM_FALSE;
    }
    if (hidden)
    {
        previousFrame = -1; // the time spent hidden is not game time
        nextFrameDue = -1;
        return EM_TRUE;
    }
    const double period = FramePeriodMilliseconds();
    if (nextFrameDue >= 0 && time < nextFrameDue - EarlyFrameMilliseconds)
        return EM_TRUE;
    nextFrameDue = nextFrameDue < 0 ? time + period : nextFrameDue + period;
    if (nextFrameDue < time)
        nextFrameDue = time + period; // fell behind: no burst of frames to catch up
    frameSeconds = (previousFrame < 0 ? period : std::min(time - previousFrame, MaxFrameMilliseconds)) / 1000.0;
    previousFrame = time;
    const double start = emscripten_get_now();
    owner.RunOneFrame();
    // Frames that run long lower the next frames' render scale; room to spare raises it.
    renderScale.AfterFrame(frameSeconds * 1000.0);
    KeepAwake();
    PageFrameDone(emscripten_get_now() - start, frameSeconds * 1000.0, renderScale.Scale());
    return EM_TRUE;
}

// ---- the backend's side of the platform ------------------------------------------------------------

PagePlatform::PagePlatform() : impl_(std::make_unique<Impl>(*this)) {}

PagePlatform::~PagePlatform()
{
    Close();
}

void PagePlatform::AddPreparingSteps(StepSequence& steps)
{
    Impl& impl = *impl_;
    // The driver builds the shaders while the fonts are read and drawn; only then is it asked
    // for them.
    steps.Add(
        [&impl](std::string& error)
        {
            if (!impl.MakeContext(error))
                return false;
            impl.renderer.StartShaders();
            impl.uiPass.StartShader();
            glFlush(); // sent to the GPU now, not with the next frame
            return true;
        });
    steps.AddUntilDone([&impl] { return impl.uiPass.PrepareFontsStep(); });
    steps.AddUntilDone([&impl] { return impl.uiPass.BuildFontAtlasStep(); });
    steps.Add([&impl](std::string& error) { return impl.renderer.Initialize(error); });
}

void PagePlatform::StartRun(const PlatformRun& run)
{
    BeginRun(run);
    if (impl_->looping)
        return;
    impl_->looping = true;
    emscripten_request_animation_frame_loop(
        [](double time, void* self) -> EM_BOOL { return static_cast<Impl*>(self)->AnimationFrame(time); }, impl_.get());
}

std::unique_ptr<SoundDevice> PagePlatform::OpenSound(int voices, std::string&)
{
    // The toolchain's OpenAL plays on the page's Web Audio, made at the player's first gesture.
    auto sound = std::make_unique<PageSound>(
        voices,
        [](int count, std::string& error) -> std::unique_ptr<SoundDevice> { return OpenAlBackend::Open(count, error); },
        [slot = std::weak_ptr<PageSound*>(impl_->sound)]
        {
            if (auto held = slot.lock())
                *held = nullptr;
        });
    *impl_->sound = sound.get();
    return sound;
}

HapticDevice* PagePlatform::Vibration()
{
    return &impl_->vibrator;
}

bool PagePlatform::OpenDevice(std::string& error)
{
    return impl_->Open(error);
}

void PagePlatform::CloseDevice()
{
    impl_->Close();
}

std::string PagePlatform::DefaultDataFolder(std::string&)
{
    return DataFolder;
}

std::pair<int, int> PagePlatform::DefaultScreenSize() const
{
    return {std::max(1, impl_->surface.PixelWidth()), std::max(1, impl_->surface.PixelHeight())};
}

RenderSystem* PagePlatform::FrameRenderer()
{
    return &impl_->renderer;
}

void PagePlatform::PollDevice(PointerState& pointer)
{
    Impl& impl = *impl_;
    impl.ReadSurface();
    ChangePaused(impl.hidden);
    pointer = impl.pointer.Pointer(impl.surface);
    impl.pointer.BeginFrame();
    PagePublishPointer(pointer.primaryHeld, pointer.primaryPosition.x / std::max(1, impl.surface.PixelWidth()),
                       pointer.primaryPosition.y / std::max(1, impl.surface.PixelHeight()), pointer.touchCount);
}

bool PagePlatform::DeviceInBackground() const
{
    return impl_->hidden;
}

float PagePlatform::NextFrameSeconds()
{
    return static_cast<float>(impl_->frameSeconds);
}

void PagePlatform::PresentFrame(int64_t frame)
{
    if (frame == 1)
        PageFirstFrameShown();
}
} // namespace Engine

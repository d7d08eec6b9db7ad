// The SDL2 backend: a desktop window showing the screen 1:1, or each device
// pixel as a square of zoom x zoom window pixels. The left mouse
// button is the stylus (moves count only while it is down, as a stylus has
// no hover), the keyboard gives keys and typed characters, the wheel
// scrolls, F2 rotates the screen, and closing the window ends the program.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/text.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messages.h"

namespace wc::ui {

namespace {

// The SDL2 entry points the display calls. They are bound when the SDL
// display is first chosen, so runs on the headless screen never load SDL2
// and the libraries it pulls in.
#define WC_SDL_FUNCTIONS(X) \
    X(CreateRGBSurfaceWithFormatFrom) \
    X(CreateRenderer) \
    X(CreateSystemCursor) \
    X(CreateTexture) \
    X(CreateWindow) \
    X(DestroyRenderer) \
    X(DestroyTexture) \
    X(DestroyWindow) \
    X(FreeCursor) \
    X(FreeSurface) \
    X(GetError) \
    X(InitSubSystem) \
    X(PollEvent) \
    X(PushEvent) \
    X(QuitSubSystem) \
    X(RegisterEvents) \
    X(RenderCopy) \
    X(RenderPresent) \
    X(RenderReadPixels) \
    X(RenderSetLogicalSize) \
    X(SetCursor) \
    X(SetHint) \
    X(SetTextureBlendMode) \
    X(SetWindowIcon) \
    X(SetWindowSize) \
    X(StartTextInput) \
    X(UpdateTexture) \
    X(WaitEvent) \
    X(WaitEventTimeout)

// Holds one function pointer per entry in WC_SDL_FUNCTIONS, each typed from SDL.h's own
// declaration through decltype, so calls keep the header's signatures.
struct SdlApi {
#define WC_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    WC_SDL_FUNCTIONS(WC_SDL_POINTER)
#undef WC_SDL_POINTER
};

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Filled only after every entry point has resolved; until then all its pointers are null, so Sdl()
// must not be used before a successful BindSdl.
SdlApi g_sdl;

// Loads SDL2 once; false with the reason in *error when it is missing or
// lacks an entry point. The library stays loaded: SDL keeps threads.
bool BindSdl(std::string* error) {
    // call_once makes concurrent first calls load the library only once. bound and failure
    // persist, so every later call returns the same result and the same reason.
    static std::once_flag once;
    static bool bound = false;
    static std::string failure;
    std::call_once(once, [] {
        // RTLD_NOW resolves every symbol up front, and RTLD_LOCAL keeps SDL's symbols out of the
        // global namespace.
        void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            failure = why ? why : std::string("cannot load ") + kSdlLibrary;
            return;
        }
        // Binds into a local copy and assigns g_sdl only when every symbol is found, so a missing
        // entry point never leaves g_sdl half filled.
        SdlApi api;
#define WC_SDL_BIND(name)                                                                   \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, "SDL_" #name));          \
    if (!api.name) {                                                                        \
        failure = std::string(kSdlLibrary) + " has no SDL_" #name;                          \
        return;                                                                             \
    }
        WC_SDL_FUNCTIONS(WC_SDL_BIND)
#undef WC_SDL_BIND
        g_sdl = api;
        bound = true;
    });
    if (!bound && error) *error = failure;
    return bound;
}

const SdlApi& Sdl() { return g_sdl; }

struct KeyMap {
    SDL_Keycode sdl;
    int vk;
};

// Keypad enter maps to the same key as enter, and the left and right modifiers each map to one
// key, so the client cannot tell them apart.
constexpr KeyMap kKeys[] = {
    {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_TAB, VK_TAB},       {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_SPACE, VK_SPACE},    {SDLK_UP, VK_UP},         {SDLK_DOWN, VK_DOWN},
    {SDLK_LEFT, VK_LEFT},     {SDLK_RIGHT, VK_RIGHT},     {SDLK_HOME, VK_HOME},     {SDLK_END, VK_END},
    {SDLK_DELETE, VK_DELETE}, {SDLK_INSERT, VK_INSERT},   {SDLK_PAGEUP, VK_PRIOR},  {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RSHIFT, VK_SHIFT},    {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},     {SDLK_RALT, VK_MENU},
};

constexpr SDL_Keycode kRotateKey = SDLK_F2;

// Returns 0 for unmapped keys, which Handle drops. SDL's letter keycodes are lowercase ASCII, so
// SDLK_c gives 'A' + 2 = 'C'. Only F1 to F12 are mapped.
int VirtualKey(SDL_Keycode k) {
    for (const KeyMap& m : kKeys)
        if (m.sdl == k) return m.vk;
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    return 0;
}

// Bytes from one row of a bitmap to the next.
int RowStride(const Bitmap& bitmap) {
    // Measured as the byte distance between the first two rows, so any row padding is included. A
    // bitmap with fewer than two rows falls back to 4 bytes a pixel, so 240 wide gives 960.
    if (bitmap.Height() < 2) return bitmap.Width() * 4;
    return static_cast<int>(reinterpret_cast<const std::uint8_t*>(bitmap.Row(1)) -
                            reinterpret_cast<const std::uint8_t*>(bitmap.Row(0)));
}

// Owns the window, the renderer, a streaming texture the size of the device screen, and the
// cursors; Open must succeed before any other member is used.
class SdlDisplay final : public Display {
public:
    // Each handle is released only if it was made, so a display whose Open failed part way is torn
    // down without calls through null pointers.
    ~SdlDisplay() override {
        for (SDL_Cursor* cursor : cursors_)
            if (cursor) Sdl().FreeCursor(cursor);
        if (texture_) Sdl().DestroyTexture(texture_);
        if (renderer_) Sdl().DestroyRenderer(renderer_);
        if (window_) Sdl().DestroyWindow(window_);
        if (videoStarted_) Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(Size size, int zoom, std::string* error) {
        if (!BindSdl(error)) return false;
        // A zoom below 1 counts as 1. For example, a 240x320 screen at zoom 2 opens a 480x640
        // window.
        zoom_ = std::max(1, zoom);
        // Only the desktop's display servers that are named: other drivers
        // (the console's DRM) can wait for a device a desktop never gives up,
        // and an unnamed one only adds its own complaint.
        if (!std::getenv("SDL_VIDEODRIVER")) {
            // With both variables set the hint is "wayland,x11", so Wayland is tried first. A
            // user's own SDL_VIDEODRIVER is left alone.
            const char* wayland = std::getenv("WAYLAND_DISPLAY");
            const char* x = std::getenv("DISPLAY");
            std::string drivers = wayland && *wayland ? "wayland" : "";
            if (x && *x) drivers += drivers.empty() ? "x11" : ",x11";
            if (!drivers.empty()) Sdl().SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        }
        if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error);
        // Set at once so the destructor shuts down the video subsystem even if a later step fails.
        videoStarted_ = true;
        window_ = Sdl().CreateWindow("WClient", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.cx * zoom_,
                                     size.cy * zoom_, SDL_WINDOW_SHOWN);
        if (!window_) return Fail(error);
        renderer_ = Sdl().CreateRenderer(window_, -1, 0);
        // Falls back to the software renderer when the default renderer cannot be made.
        if (!renderer_) renderer_ = Sdl().CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return Fail(error);
        // Mouse positions come back in device pixels whatever the zoom.
        Sdl().RenderSetLogicalSize(renderer_, size.cx, size.cy);
        // A private event type that Wake pushes to end a wait.
        wakeEvent_ = Sdl().RegisterEvents(1);
        // Without text input on, no SDL_TEXTINPUT events arrive and Handle gets no characters.
        Sdl().StartTextInput();
        return MakeTexture(size, error);
    }

    std::string Name() const override { return "sdl"; }

    void Present(const Bitmap& screen, const Rect& dirty) override {
        // Skips frames when there is no texture or when the bitmap's size differs from the
        // texture's.
        if (!texture_ || screen.Width() != size_.cx || screen.Height() != size_.cy) return;
        SDL_Rect r{dirty.left, dirty.top, dirty.Width(), dirty.Height()};
        // Uploads only the dirty rectangle, starting at its top-left pixel and stepping by the
        // full row stride. The whole texture is then copied, scaled to the window.
        const std::uint32_t* first = screen.Row(dirty.top) + dirty.left;
        Sdl().UpdateTexture(texture_, &r, first, RowStride(screen));
        Sdl().RenderCopy(renderer_, texture_, nullptr, nullptr);
        Sdl().RenderPresent(renderer_);
    }

    void ScreenResized(Size size) override {
        Sdl().SetWindowSize(window_, size.cx * zoom_, size.cy * zoom_);
        Sdl().RenderSetLogicalSize(renderer_, size.cx, size.cy);
        // The error is dropped here. If the texture cannot be made, texture_ stays null and
        // Present draws nothing.
        MakeTexture(size, nullptr);
    }

    bool HasOwnWait() const override { return true; }

    void WaitForEvents(std::uint32_t milliseconds) override {
        SDL_Event e;
        // Clock::kForever blocks with no timeout; other waits are capped at 2^30 ms so they fit in
        // an int. After the first event every pending one is drained.
        int got = milliseconds == Clock::kForever
                      ? Sdl().WaitEvent(&e)
                      : Sdl().WaitEventTimeout(&e, static_cast<int>(std::min<std::uint32_t>(milliseconds, 1u << 30)));
        if (got) Handle(e);
        while (Sdl().PollEvent(&e)) Handle(e);
    }

    void Wake() override {
        SDL_Event e{};
        // The wake event falls to the default case in Handle; its only effect is to end the wait
        // in WaitForEvents.
        e.type = wakeEvent_;
        Sdl().PushEvent(&e);
    }

    bool SaveScreenshot(const Bitmap& screen, const std::string& path, std::string* error) override {
        // What the window shows, read back from the renderer; zoomed, the
        // device pixels themselves.
        if (zoom_ > 1) return screen.SavePng(path, error);
        // At zoom 1 the renderer's output is the screen size, so it reads straight into the
        // bitmap's rows using the bitmap's row stride.
        Bitmap shot(screen.Width(), screen.Height());
        shot.Flush();
        if (Sdl().RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.Row(0), RowStride(shot)) != 0) {
            if (error) *error = Sdl().GetError();
            return false;
        }
        shot.MarkDirty({0, 0, shot.Width(), shot.Height()});
        return shot.SavePng(path, error);
    }

    void ShowCursor(CursorShape shape) override {
        // Every shape except Wait uses the arrow. A cursor that cannot be made is tried again on
        // the next call.
        std::size_t index = shape == CursorShape::Wait ? 1 : 0;
        if (!cursors_[index]) {
            cursors_[index] = Sdl().CreateSystemCursor(shape == CursorShape::Wait ? SDL_SYSTEM_CURSOR_WAIT
                                                                                : SDL_SYSTEM_CURSOR_ARROW);
        }
        if (cursors_[index]) Sdl().SetCursor(cursors_[index]);
    }

    void ShowWindowIcon(const Bitmap& icon) override {
        if (!window_ || !icon.IsValid() || icon.Height() < 1) return;
        icon.Flush();
        // The surface only borrows the rows; SDL copies them into the window icon.
        void* pixels = const_cast<std::uint32_t*>(icon.Row(0));
        // The format follows the icon's alpha; RGB888 ignores the top byte.
        SDL_Surface* surface = Sdl().CreateRGBSurfaceWithFormatFrom(
            pixels, icon.Width(), icon.Height(), 32, RowStride(icon),
            icon.HasAlpha() ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
        if (!surface) return;
        Sdl().SetWindowIcon(window_, surface);
        Sdl().FreeSurface(surface);
    }

private:
    bool Fail(std::string* error) {
        if (error) *error = Sdl().GetError();
        return false;
    }

    bool MakeTexture(Size size, std::string* error) {
        if (texture_) Sdl().DestroyTexture(texture_);
        texture_ = Sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size.cx, size.cy);
        if (!texture_) return Fail(error);
        Sdl().SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        size_ = size;
        return true;
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT: PostQuitMessage(0); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                stylus_ = true;
                // The coordinates are already in device pixels because of the renderer's logical
                // size.
                InjectInput({InputKind::StylusDown, {e.button.x, e.button.y}});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                stylus_ = false;
                InjectInput({InputKind::StylusUp, {e.button.x, e.button.y}});
            }
            break;
        case SDL_MOUSEMOTION:
            // The position is tracked even with the button up, because wheel events use the last
            // point.
            last_ = {e.motion.x, e.motion.y};
            if (stylus_) InjectInput({InputKind::StylusMove, last_});
            break;
        case SDL_MOUSEWHEEL: {
            InputEvent w{InputKind::Wheel, last_};
            // Each wheel notch becomes one WHEEL_DELTA, with the sign taken from SDL.
            w.wheelDelta = e.wheel.y * WHEEL_DELTA;
            InjectInput(w);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // F2 rotates on its first press only; its repeats and its release are swallowed and
            // never reach the client as keys.
            if (e.key.keysym.sym == kRotateKey) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) RotateScreen();
                break;
            }
            int vk = VirtualKey(e.key.keysym.sym);
            if (vk) InjectInput({e.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp, {}, vk});
            break;
        }
        case SDL_TEXTINPUT: {
            // Letters, digits and space come from their keys; the rest as characters.
            Text typed = Text::FromUtf8(e.text.text);
            for (int i = 0; i < typed.GetLength(); ++i) {
                char16_t c = typed[i];
                // Letters, digits and space already arrive as KeyDown through VirtualKey and
                // kKeys, so they are skipped to avoid typing them twice. For example, shift+1
                // gives a KeyDown for '1' and a Char for '!'.
                bool fromKey = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ';
                if (!fromKey) InjectInput({InputKind::Char, {}, 0, c});
            }
            break;
        }
        default: break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* cursors_[2] = {nullptr, nullptr};  // arrow, wait; made on first use
    Size size_;
    std::uint32_t wakeEvent_ = 0;
    bool stylus_ = false;
    bool videoStarted_ = false;
    int zoom_ = 1;
    Point last_;
};

}  // namespace

std::unique_ptr<Display> CreateSdlDisplay(Size screen, std::string* error, int zoom) {
    auto display = std::make_unique<SdlDisplay>();
    // On failure the unique_ptr destroys the display, and its destructor frees whatever Open made.
    if (!display->Open(screen, zoom, error)) return nullptr;
    return display;
}

bool DesktopDisplayAvailable() {
    // Checks the same two variables that Open uses to pick SDL's drivers; an empty value counts as
    // unset.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace wc::ui

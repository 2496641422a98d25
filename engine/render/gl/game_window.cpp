// SDL2 window, GL context and event translation. SDL stays inside this file.
#include "engine/render/gl/game_window.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/render/gl/driver_preload.h"
#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/gl_api.h"

namespace engine {

namespace {

// Opens an SDL window with an OpenGL 3.3 core context and a renderer, and turns SDL's events into
// the engine's input events. open() fills an Impl step by step and hands out a window only when
// the steps it depends on have worked. After that a frame is poll(), then draw() or drawMessage()
// into the back buffer, then present(); pixels() belongs between drawing and presenting, because a
// swap leaves the back buffer's content undefined. The first present() also allows the next poll()
// to start the game controllers.
std::optional<Key> keyOf(SDL_Keycode k) {
    // Letters and digits map by their distance from the first one, so Key must keep A to Z and
    // Num0 to Num9 in order and without gaps. SDLK_c is 2 past SDLK_a and becomes Key::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    switch (k) {
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_TAB: return Key::Tab;
        case SDLK_F3: return Key::F3;
        // A key without a mapping gives nullopt, and poll() then sends no event for it.
        default: return std::nullopt;
    }
}

// Null means the engine has no name for this axis, and poll() drops the event; padButtonName
// follows the same rule.
const char* padAxisName(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return "LeftX";
        case SDL_CONTROLLER_AXIS_LEFTY: return "LeftY";
        case SDL_CONTROLLER_AXIS_RIGHTX: return "RightX";
        case SDL_CONTROLLER_AXIS_RIGHTY: return "RightY";
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "LeftTrigger";
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "RightTrigger";
        default: return nullptr;
    }
}

const char* padButtonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "A";
        case SDL_CONTROLLER_BUTTON_B: return "B";
        case SDL_CONTROLLER_BUTTON_X: return "X";
        case SDL_CONTROLLER_BUTTON_Y: return "Y";
        case SDL_CONTROLLER_BUTTON_START: return "Start";
        case SDL_CONTROLLER_BUTTON_BACK: return "Back";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "DPadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DPadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "DPadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "DPadRight";
        default: return nullptr;
    }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Leak checks of sanitizer builds pass over what the desktop bus library (which SDL's
// video starts) keeps for the life of the process; the game's own memory is still checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

// Holds what the window owns in SDL and GL. open() may drop it half built, so the destructor has
// to cope with a null window, a null context and no renderer.
struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Its destructor joins the loading thread, so letting go of it early could stall the opening.
    // It stays until the members are destroyed, after the destructor's body.
    std::unique_ptr<gl::DriverPreload> preload;
    std::unique_ptr<Renderer> renderer;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    bool shown = false;        // a picture was presented
    bool padsStarted = false;  // the game controller subsystem was started
    bool vsync = false;
    bool offscreenDriver = false;
    // True from a left press to its release; mouse motion counts as a touch only in between.
    bool mouseDown = false;

    ~Impl() {
        // The renderer goes first, because its GL objects can be deleted only while the context
        // exists. Left to the normal member destruction, it would go after the context.
        renderer.reset();
        for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // SDL's video stays up until the process ends: shutting it down unloads the GL
        // driver, and the driver's own allocations could then no longer be told apart
        // from the game's in a leak check.
    }

    // Drawable pixels per window unit: a window 800 wide with a 1600 pixel drawable gives 2. The
    // floor of 1 keeps the division defined for a window of size zero.
    [[nodiscard]] Vec2 drawableScale() const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return {static_cast<float>(dw) / static_cast<float>(std::max(1, ww)),
                static_cast<float>(dh) / static_cast<float>(std::max(1, wh))};
    }
    // Window coordinates (origin top left) to drawable pixels from the bottom left.
    [[nodiscard]] Vec2 pixel(float x, float y) const {
        Vec2 s = drawableScale();
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        // With an 800 by 600 window on a 1600 by 1200 drawable, a click at (100, 50) becomes (200,
        // 1100).
        return {x * s.x, static_cast<float>(dh) - y * s.y};
    }
};

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& o, std::string& error) {
    // While SDL opens the window and its context: the UI font baked, the GL driver loaded.
    gl::FontAtlas::prebake();
    // From here on each early return destroys impl, which waits for the preload thread and frees
    // the window and context made so far.
    auto impl = std::make_unique<Impl>();
    impl->preload = std::make_unique<gl::DriverPreload>();
    // Game controllers start once the first picture is up (see poll).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL's video: ") + SDL_GetError();
        return nullptr;
    }
    // These attributes must be set before the window is created, since SDL chooses the pixel
    // format and context version from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                    flags);
    if (!impl->window) {
        error = std::string("cannot open the game window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("cannot make an OpenGL 3.3 core context for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // The swap interval belongs to the current context, hence the call after MakeCurrent. A
    // refusal is no error: the window opens anyway and vsync() reports false.
    impl->vsync = SDL_GL_SetSwapInterval(1) == 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    impl->offscreenDriver = driver && std::string_view(driver) == "offscreen";
    // Callers of open() get failures as null plus a text, so an exception from building the
    // renderer is turned into the same form.
    try {
        impl->renderer = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the class, because deleting the Impl needs its full definition.
GameWindow::~GameWindow() = default;

// Counted in drawable pixels, not window units, and at least 1, so an aspect ratio made from width
// and height never divides by zero.
int GameWindow::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return std::max(1, w);
}

int GameWindow::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return std::max(1, h);
}

bool GameWindow::vsync() const { return impl_->vsync; }

std::string GameWindow::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "unknown";
}

// Empties SDL's queue and returns the input in the order it came, with at most one engine event
// for each SDL event. A quit only sets its flag; what follows in the queue is still read. SDL
// wants this on the thread that started its video.
WindowEvents GameWindow::poll() {
    WindowEvents out;
    Impl& d = *impl_;
    auto touch = [&](int pointer, InputEvent::Phase phase, Vec2 pixel) {
        InputEvent e;
        e.kind = InputEvent::Kind::Touch;
        e.pointer = pointer;
        e.phase = phase;
        e.pixel = pixel;
        out.input.push_back(e);
    };
    // An axis reports its position in value and a button its state in down; the other field stays
    // at 0 or false.
    auto pad = [&](const char* name, float value, bool down) {
        InputEvent e;
        e.kind = InputEvent::Kind::Pad;
        e.name = name;
        e.value = value;
        e.down = down;
        out.input.push_back(e);
    };
    // Controllers start once the first picture is up, off the way to it. Those plugged in
    // already come as "added" events in this poll; a machine where the subsystem cannot
    // start plays on without them.
    if (d.shown && !d.padsStarted) {
        // Set before the attempt, so a subsystem that fails to start is not tried again on each
        // poll.
        d.padsStarted = true;
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: out.quit = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key makes SDL send further key-downs; skipping them leaves one down and
                // one up per press.
                if (ev.key.repeat) break;
                bool down = ev.type == SDL_KEYDOWN;
                if (auto k = keyOf(ev.key.keysym.sym)) {
                    InputEvent e;
                    e.kind = InputEvent::Kind::Key;
                    e.key = *k;
                    e.down = down;
                    out.input.push_back(e);
                }
                break;
            }
            // The mouse is finger 0; touches SDL mirrors as mouse events come as fingers.
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                d.mouseDown = true;
                touch(0, InputEvent::Phase::Down, d.pixel(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || !d.mouseDown) break;
                touch(0, InputEvent::Phase::Move, d.pixel(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                d.mouseDown = false;
                touch(0, InputEvent::Phase::Up, d.pixel(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(d.window, &ww, &wh);
                // SDL gives finger positions as 0..1 of the window, so they are scaled to window
                // units first: 0.5 across a window 800 wide is 400. pixel() then does the same
                // flip and scaling as for the mouse.
                Vec2 p = d.pixel(ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
                auto phase = ev.type == SDL_FINGERDOWN   ? InputEvent::Phase::Down
                             : ev.type == SDL_FINGERUP ? InputEvent::Phase::Up
                                                       : InputEvent::Phase::Move;
                // Adding 1 keeps fingers clear of the mouse's pointer 0, and the remainder brings
                // SDL's 64-bit id into the range of an int. Finger 7 becomes pointer 8, finger
                // 1005 becomes 6.
                touch(1 + static_cast<int>(ev.tfinger.fingerId % 1000), phase, p);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // In an "added" event which is a device index, but in a "removed" event it is the
                // instance id. The map is therefore keyed by the instance id, asked from the
                // opened controller.
                if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which))
                    d.pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // A controller that could not be opened was never entered in the map, so its
                // removal finds nothing to close.
                if (auto it = d.pads.find(ev.cdevice.which); it != d.pads.end()) {
                    SDL_GameControllerClose(it->second);
                    d.pads.erase(it);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (const char* name = padAxisName(ev.caxis.axis)) {
                    // The raw range is -32768 to 32767, so the low end gives slightly more than 1
                    // in size; the clamp below trims it.
                    float v = static_cast<float>(ev.caxis.value) / 32767.0f;
                    // Pushing a stick up reads positive, as the game's axes expect.
                    if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || ev.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
                    pad(name, std::clamp(v, -1.0f, 1.0f), false);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const char* name = padButtonName(ev.cbutton.button))
                    pad(name, 0, ev.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            default: break;
        }
    }
    return out;
}

void GameWindow::rumble(float strength, double seconds) {
    // Clamping comes before the casts because converting a negative or too large number to an
    // unsigned type is undefined. Two seconds is the longest rumble, 2000 ms; strength 0.5 gives
    // 32767 for the heavy motor and 19660 for the light one.
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0, 2.0) * 1000);
    const float s = std::clamp(strength, 0.0f, 1.0f);
    // The heavy motor carries the strength; the light one adds a little buzz on top.
    const auto low = static_cast<Uint16>(s * 65535.0f), high = static_cast<Uint16>(s * 0.6f * 65535.0f);
    for (auto& [id, pad] : impl_->pads) SDL_GameControllerRumble(pad, low, high, ms);
}

void GameWindow::draw(Engine& engine) {
    // Another context, such as an offscreen one, may have been made current since the last frame.
    // Framebuffer 0 is the window's own, so the picture goes there whatever was bound before.
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    impl_->renderer->draw(engine, width(), height());
}

void GameWindow::drawMessage(std::string_view title, std::string_view body) {
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    impl_->renderer->drawMessage(title, body, width(), height());
}

// Unlike draw(), this does not make the context current, so the window's context must still be
// current from the drawing.
RgbaImage GameWindow::pixels() const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return impl_->renderer->readPixels(width(), height());
}

void GameWindow::present() {
    // SDL's offscreen video driver does not flush on swap; without this its memory grows.
    if (impl_->offscreenDriver) glFinish();
    SDL_GL_SwapWindow(impl_->window);
    // poll() reads this flag to tell that a picture is up and controllers may start.
    impl_->shown = true;
}

Renderer& GameWindow::renderer() { return *impl_->renderer; }

// True means that the system took the request, not that a page was shown.
bool GameWindow::openUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace engine

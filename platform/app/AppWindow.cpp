#include "platform/app/AppWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>

#include "platform/app/Gamepads.h"
#include "platform/app/PrimaryPointer.h"

namespace eng {

struct AppWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  PrimaryPointer touch;

  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

AppWindow::AppWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AppWindow::~AppWindow() = default;

std::unique_ptr<AppWindow> AppWindow::create(const AppWindowOptions& options, std::string* reason) {
  auto fail = [&](const std::string& what) {
    if (reason) *reason = what + ": " + SDL_GetError();
    return nullptr;
  };
  // On X11 SDL makes the ES context through GLX where GLX offers ES (Mesa does) and through EGL
  // otherwise; EGL is not forced. With a software renderer, Mesa's GLX shows each frame through
  // shared memory, where its EGL sends all of it over the X connection, which costs the X server
  // ten times as much a frame.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot open a display");
  // With no display SDL falls back to drawing off screen, which no player would see; that is
  // only wanted when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (reason)
      *reason = "no display found (set DISPLAY, or SDL_VIDEODRIVER=offscreen to draw unseen)";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!impl->window) return fail("cannot create the window");
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) return fail("cannot create an OpenGL ES 3.0 context");
  if (SDL_GL_MakeCurrent(impl->window, impl->context) != 0)
    return fail("cannot make the OpenGL ES context current");
#ifndef __EMSCRIPTEN__
  SDL_GL_SetSwapInterval(0);  // until the application asks for vsync
#endif
  auto window = std::unique_ptr<AppWindow>(new AppWindow(std::move(impl)));
  window->fullscreen_ = options.fullscreen;
  window->windowedWidth_ = std::max(options.width, 1);
  window->windowedHeight_ = std::max(options.height, 1);
  window->reportedWidth_ = window->width();
  window->reportedHeight_ = window->height();
  return window;
}

std::vector<AppEvent> AppWindow::pollEvents() {
  std::vector<AppEvent> events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(&e, &events);
  // The size is read from the window rather than taken from SDL's size events: leaving
  // fullscreen without a window manager, for one, sends none for the size restored.
  const int w = width(), h = height();
  if (w != reportedWidth_ || h != reportedHeight_) {
    reportedWidth_ = w;
    reportedHeight_ = h;
    AppEvent ev;
    ev.kind = AppEventKind::Resize;
    ev.width = w;
    ev.height = h;
    events.push_back(ev);
  }
  return events;
}

void AppWindow::translate(const void* sdlEvent, std::vector<AppEvent>* out) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  auto pointer = [&](AppEventKind kind, float x, float y) {
    out->push_back(pointerEvent(kind, x, y));
  };
  switch (e.type) {
    case SDL_QUIT:
      out->push_back(AppEvent{});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as synthetic mouse events; the finger events below handle them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer(e.type == SDL_MOUSEBUTTONDOWN ? AppEventKind::PointerDown : AppEventKind::PointerUp,
              static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer(AppEventKind::PointerMove, static_cast<float>(e.motion.x),
              static_cast<float>(e.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are normalised to the window; report them in window pixels.
      const float x = e.tfinger.x * static_cast<float>(width());
      const float y = e.tfinger.y * static_cast<float>(height());
      if (e.type == SDL_FINGERDOWN) {
        out->push_back(impl_->touch.fingerDown(e.tfinger.fingerId, x, y));
      } else if (e.type == SDL_FINGERMOTION) {
        out->push_back(impl_->touch.fingerMove(e.tfinger.fingerId, x, y));
      } else {
        out->push_back(impl_->touch.fingerUp(e.tfinger.fingerId, x, y));
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      AppEvent ev;
      ev.kind = e.type == SDL_KEYDOWN ? AppEventKind::KeyDown : AppEventKind::KeyUp;
      ev.key = SDL_GetKeyName(e.key.keysym.sym);
      ev.repeat = e.key.repeat != 0;
      out->push_back(ev);
      break;
    }
    default:
      if (gamepads_) gamepads_->translate(sdlEvent, *out);
      break;
  }
}

void AppWindow::swap() { SDL_GL_SwapWindow(impl_->window); }

void AppWindow::setFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  if (fullscreen) {
    windowedWidth_ = width();
    windowedHeight_ = height();
  }
  if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    return;
  fullscreen_ = fullscreen;
  // A window manager puts the old size back by itself; without one the window keeps the
  // screen's size, so it is set here in either case.
  if (!fullscreen) SDL_SetWindowSize(impl_->window, windowedWidth_, windowedHeight_);
}

int AppWindow::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

bool AppWindow::setClipboardText(const std::string& text) {
  return SDL_SetClipboardText(text.c_str()) == 0;
}

bool AppWindow::setVsync(bool on) {
#ifdef __EMSCRIPTEN__
  // A browser shows frames when its frame callback says, in step with its display, whatever is
  // asked; SDL's swap interval would only move that callback onto a timer.
  return on;
#else
  const int interval = on ? 1 : 0;
  // Some drivers accept the call and keep their own setting, so it is read back.
  return SDL_GL_SetSwapInterval(interval) == 0 && SDL_GL_GetSwapInterval() == interval;
#endif
}

int AppWindow::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return w;
}

int AppWindow::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return h;
}

int AppWindow::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int AppWindow::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

std::string AppWindow::glDescription() const {
  const auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_RENDERER) + " / " + text(GL_VERSION);
}

}  // namespace eng

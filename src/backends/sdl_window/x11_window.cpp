#include "backends/sdl_window/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tavorin {
namespace {

// Xlib's handlers are process-wide C callbacks: their state is too. One window at a time.
XErrorHandler previous_error_handler = nullptr;
unsigned long watched_window = 0;
bool watched_window_gone = false;
// While set, errors are only counted: a query that may name a window that no longer exists.
bool probing = false;
bool probe_failed = false;

int on_x_error(Display* display, XErrorEvent* error) {
  if (probing) {
    probe_failed = true;
    return 0;
  }
  // Once the window is gone, every request still about it or its parts fails; none matters,
  // since the program is ending.
  if (watched_window != 0 && (watched_window_gone || error->resourceid == watched_window)) {
    watched_window_gone = true;
    return 0;
  }
  return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

// Xlib exits when this returns, and the connection is unusable before then; there is nothing
// left to close on the screen, so the program ends here as closing its window ends it.
int on_x_io_error(Display*) {
  std::fputs("tavorin: the connection to the X display was lost; ending\n", stderr);
  std::fflush(stderr);
  ::_exit(0);
}

// The 32-bit items of `window`'s property of `type`, at most `most` of them; none where it is
// missing or of another type.
std::vector<unsigned long> property_items(Display* display, Window window, Atom property, Atom type,
                                          long most) {
  Atom found_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, property, 0, most, False, type, &found_type, &format,
                         &count, &left, &data) == Success &&
      found_type == type && format == 32) {
    // Xlib hands 32-bit items over as longs.
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) {
    XFree(data);
  }
  return items;
}

// The window a property of `window` names, if it has one.
Window window_property(Display* display, Window window, Atom property) {
  const std::vector<unsigned long> items = property_items(display, window, property, XA_WINDOW, 1);
  return items.size() == 1 ? items.front() : None;
}

bool root_supports(Display* display, Window root, Atom wanted) {
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  const std::vector<unsigned long> atoms = property_items(display, root, supported, XA_ATOM, 4096);
  return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

}  // namespace

void install_x11_error_handlers() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  previous_error_handler = XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_x_io_error);
}

X11WindowWatch::X11WindowWatch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  display_ = info.info.x11.display;
  xid_ = info.info.x11.window;
  watched_window = xid_;
  watched_window_gone = false;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11WindowWatch::handle(const SDL_SysWMmsg& message) {
  if (xid_ == 0 || message.subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == xid_) {
    watched_window_gone = true;
  }
}

bool X11WindowWatch::gone() const {
  return xid_ != 0 && watched_window_gone;
}

// EWMH: the root's _NET_SUPPORTING_WM_CHECK names a window of the running window manager that
// names itself the same way (a window manager that has ended leaves the root's property
// behind, naming a window that no longer exists), and _NET_SUPPORTED lists the full-screen
// state.
bool X11WindowWatch::window_manager_does_full_screen() const {
  if (xid_ == 0 || watched_window_gone) {
    return false;
  }
  Display* display = static_cast<Display*>(display_);
  const Window root = DefaultRootWindow(display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window manager = window_property(display, root, check);
  if (manager == None) {
    return false;
  }
  XSync(display, False);
  probing = true;
  probe_failed = false;
  const Window confirmed = window_property(display, manager, check);
  XSync(display, False);
  probing = false;
  if (probe_failed || confirmed != manager) {
    return false;
  }
  return root_supports(display, root, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

}  // namespace tavorin

#pragma once
// What the window needs from X11 that SDL does not do for it.
//
// Destroyed from outside. Another client can destroy the window (`xdotool windowclose`) with
// no close request first: SDL reports nothing, and Xlib's default answer to the next request
// on the window is to print the error and exit with status 1. So the window watches for its
// DestroyNotify (as an SDL_SYSWMEVENT), and an X error about the watched window marks it gone
// instead of ending the process; either way the window then ends the program as closing it
// does. A lost connection to the X server cannot be recovered from inside Xlib: the program
// ends at once with status 0, as when the window is closed, with a line in the log.
//
// Full screen. SDL asks the window manager for it, and records the desktop's size as the
// window's at once. With no window manager, or one that does not do it, nobody makes the
// window larger, and SDL draws a picture of the desktop's size into the small window (and
// keeps that size when switched back). Whether the window manager takes windows full screen
// is therefore asked first.
//
// Everything here does nothing on other video drivers.

#include <SDL.h>

namespace tavorin {

// Puts the error handlers in place. Called before SDL opens its X display, so that SDL's own
// handler passes on to them and SDL puts them back, not Xlib's default, when it closes the
// display. Installed once per process; later calls do nothing.
void install_x11_error_handlers();

class X11WindowWatch {
 public:
  // Watches `window` when it is an X11 window.
  explicit X11WindowWatch(SDL_Window* window);

  bool is_x11() const { return xid_ != 0; }
  // Takes in an SDL_SYSWMEVENT.
  void handle(const SDL_SysWMmsg& message);
  // The window no longer exists on the X server.
  bool gone() const;
  // A running window manager says it can take windows full screen (EWMH).
  bool window_manager_does_full_screen() const;

 private:
  void* display_ = nullptr;  // Display*
  unsigned long xid_ = 0;
};

}  // namespace tavorin

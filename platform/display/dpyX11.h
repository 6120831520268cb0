// The X connection under SDL2: its errors, its descriptor, and what SDL does not tell the
// window system of a window (its kind and owner, where its client area stands, the focus).
// Kept apart because the X11 headers clash with the platform's names.
#pragma once

#include <SDL.h>

#include "display/dpyWindowKind.h"

// Installs the program's X error handlers (again with each new screen): an error about a window
// the program has already destroyed (a request that crossed its destruction) is written on the
// standard error and otherwise ignored; the first about a window of the program that another
// program destroyed is also a quit request (SIGTERM); any other error goes to the handler
// before ours; a lost connection (the X server ended) is told on the standard error and is a
// quit request (SIGTERM), the calls on the dead connection returning at once from then on, so
// that the program finishes and writes what it holds; where the quit signals are not taken it
// ends the program at once, running no exit handler that would wait on the dead connection.
void DpyWatchXErrors();
// Whether the connection was lost.
bool DpyXConnectionLost();
// Notes the X window of `window` as destroyed by the program: call just before
// SDL_DestroyWindow.
void DpyForgetXWindow(SDL_Window* window);
// Whether another program destroyed the X window of `window`, or of any window: SDL then waits
// forever for the window's answers (to hide it, to show it), so it is asked nothing more about it.
bool DpyXWindowGone(SDL_Window* window);
bool DpyXWindowsGone();
// Asks the server whether the X window of `window` is still there, before SDL is asked to
// show, hide or destroy it; false, the window noted as gone, when another program destroyed it.
bool DpyXWindowThere(SDL_Window* window);
// The descriptor of the X connection `window` lives on, -1 when it is not on X.
int DpyXConnectionFd(SDL_Window* window);

// Notes a window the program has just made as its own, and tells the window system what a
// window a window manager frames is, before it is first shown: its type (a dialog `listed`
// among the program's windows is an ordinary window kept above its owner, which window managers
// list), modal or not, the program's icon, and that its position is its client area's, so a
// frame goes around it and never shifts it.
void DpyXDescribeWindow(SDL_Window* window, DpyWindowKind kind, bool modal, bool listed);
// The window `window` belongs to and stands above (null: none).
void DpyXSetOwner(SDL_Window* window, SDL_Window* owner);
// Puts the client area's top left at (x, y) of the screen, and raises a window without
// activating it; false when the window is not on X.
bool DpyXMoveWindow(SDL_Window* window, int x, int y);
bool DpyXRaiseWindow(SDL_Window* window);
// Puts a withdrawn (hidden) window's client area at (x, y) before it is shown again.
void DpyXPlaceWithdrawn(SDL_Window* window, int x, int y);
// Gives a shown window the keyboard focus: the window manager is asked when one runs (it
// brings back a window it keeps minimised), else the focus is set, falling back to the screen
// (not to nothing) when the window goes.
void DpyXFocusWindow(SDL_Window* window);
// Where no window manager runs, gives the focus back to `focused` (when shown): SDL hands it to
// every window it shows there, a help tag or a menu included.
void DpyXKeepFocus(SDL_Window* focused);

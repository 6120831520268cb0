// What a window is to the desktop, so the screen can tell the window system (and a window
// manager, when one runs) how to frame, stack and focus it.
#pragma once

enum class DpyWindowKind {
  Normal,     // the main window and document windows: framed, stacked freely
  Dialog,     // dialogs and alerts: framed, kept above their owner
  Utility,    // floating windows: framed, kept above their owner
  PopupMenu,  // no frame, above every window of the program, never focused
  Tooltip,    // a help tag: the same
};

// Popup menus and help tags are override-redirect: no window manager frames or moves them.
inline bool DpyUnmanaged(DpyWindowKind kind) { return kind == DpyWindowKind::PopupMenu || kind == DpyWindowKind::Tooltip; }

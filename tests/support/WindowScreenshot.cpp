/*
 * Thin adapter that files a window's screenshot under the "dialogs" group.
 */
#include "support/WindowScreenshot.h"

#include "support/DialogShot.h"

namespace wxtest {

int ShootWindow(LWindow* window, const std::string& name) { return ShootDialog(window, "dialogs", name); }

}  // namespace wxtest

// Desktop entries read and started as the desktops themselves do, through GIO: Exec field
// codes, quoting, Terminal=true, TryExec, and whether an entry is shown here (NoDisplay,
// Hidden, OnlyShowIn, NotShowIn). GIO is opened at the first use, so a run that starts no
// application never loads it.
#pragma once

#include <string>
#include <vector>

#include "toolbox/MacTypes.h"

// Whether the entry at `path` is an application GIO can start here (TryExec found).
bool DesktopAppCanLaunch(const std::string& path);
// Whether the entry is one to offer the user in this desktop.
bool DesktopAppIsShown(const std::string& path);
// Starts the entry with `paths` (one run, or one per path, as its Exec line asks), with
// `environment` ("NAME=value") added. connectionInvalid when it cannot be started.
OSErr DesktopAppLaunch(const std::string& path, const std::vector<std::string>& paths,
                       const std::vector<std::string>& environment);

// Desktop entries read, listed and started as the desktops themselves do, through GIO: the
// key-file reading and its escapes, Exec field codes, quoting, Terminal=true, TryExec,
// whether an entry is shown here (NoDisplay, Hidden, OnlyShowIn, NotShowIn), the handlers
// the mimeapps.list files and the entries' MimeType lines give for a type. GIO is opened at
// the first use, so a run that starts no application never loads it. Below WENDRIX_ROOT, GIO
// is opened as the program starts and shown the folders below it (it reads them once per
// process); the programs it starts get the user's own.
#pragma once

#include <string>
#include <vector>

#include "toolbox/MacTypes.h"

// Called in `main` before any thread starts: below WENDRIX_ROOT, opens GIO and shows it the
// root's folders now, since that takes changing the environment for a moment.
void DesktopAppsTakeFolders();

// The keys the program reads itself from an entry's [Desktop Entry] group.
struct DesktopAppKeys {
  std::string type;
  std::string name;    // in the user's language
  OSType creator = 0;  // X-Wendrix-Creator
};
// False when the file cannot be read as a desktop entry.
bool DesktopAppReadKeys(const std::string& path, DesktopAppKeys* keys);
// Whether the entry at `path` is an application GIO can start here (TryExec and Exec found)
// that was not deleted (Hidden).
bool DesktopAppCanLaunch(const std::string& path);
// Whether the entry is one to offer the user in this desktop.
bool DesktopAppIsShown(const std::string& path);
// The entries of the handlers of `type` (a MIME type, or "x-scheme-handler/<scheme>"): the
// default first, then every other one offered here, in GIO's order.
std::vector<std::string> DesktopAppsForType(const std::string& type);
// The entry of the default handler of `type`, or "".
std::string DesktopAppDefaultForType(const std::string& type);
// The MIME type a file named `name` has by its name, or "".
std::string DesktopMimeTypeForName(const std::string& name);
// Starts the entry with `paths` (one run, or one per path, as its Exec line asks), in the
// user's environment. connectionInvalid when it cannot be started.
OSErr DesktopAppLaunch(const std::string& path, const std::vector<std::string>& paths);
// Starts the entry's mail program with the files attached to a new message
// (appservices/MailHandOn.h). errAEEventNotHandled when it takes no attachments,
// connectionInvalid when it cannot be started.
OSErr DesktopAppComposeMail(const std::string& path, const std::vector<std::string>& paths);

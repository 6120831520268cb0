// The temporary folder "WX50Temp", where it is remembered, and the deletion of temporary
// files; the default folders themselves are in WXDefaultDir.h.
#pragma once

#include "prefs/WXDefaultDir.h"
#include "toolbox/MacTypes.h"

namespace CWXUtility {

// The run's temporary folder is held (toolbox/FolderHold.h): no other run empties or deletes
// it, and a folder another run holds is left as it is by every call here.

// FSpGetDirectoryID for a folder the settings store, but fnfErr for one that names no volume:
// it was never set, and would stand for the program's own folder.
OSErr StoredFolderID(const FSSpec& folder, SInt32* dirID, Boolean* isFolder);
// Makes sure "WX50Temp" exists in `parent` (volume 0: the stored parent) and is empty, holds
// it for the run and stores it as the temporary folder. Where another run holds it, the run
// takes "WX50Temp 2" (or the next that no run holds) instead, and the shared handler hears of
// it; folders of ended runs beside it go.
unsigned char Create_Default_TempDir(const FSSpec& parent, FSSpec* tempFolder);
// Told when another run holds "WX50Temp" (`held`) and this run took `own` beside it.
void SetTempFolderSharedHandler(void (*handler)(const FSSpec& held, const FSSpec& own));
// Empties and deletes the temporary folder (volume 0: the run's, else the stored one). A
// folder not named "WX50Temp" is refused with paramErr, one another run holds with fBsyErr.
OSErr Delete_Default_TempDir(const FSSpec& tempFolder);
// The run's temporary folder, made again (and held) when it went missing; before the run
// holds one, the stored one, created when missing.
unsigned char FindTempFolder(SInt16* vRefNum, SInt32* dirID);
// The same folder as a specification, or an empty one (which no file is made in) when it
// cannot be had.
FSSpec TempFolderSpec();
// Deletes the "tempcopy" page files ("tempcopy" + four digits + ".TIF") of the temporary folder.
void DeleteTempFiles();
// Deletes everything inside a folder named "WX50Temp", depth first; the folder stays. A
// subfolder that cannot be deleted is left behind, and links are deleted, never followed.
void DeleteTempFoldersAndFiles(const FSSpec& folder);
// The length of a file's data fork.
OSErr FileSize(const FSSpec& spec, long* size);
// Deletes one file or empty folder, retrying a busy one every 5 ticks for up to 599 ticks.
OSErr DeleteFileWithRetry(const FSSpec& spec);

}  // namespace CWXUtility

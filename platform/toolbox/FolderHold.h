// A folder one process at a time works in. The hold is the process's until it lets go or
// ends, however it ends (a crash or a kill included): what a killed run left is free to go at
// the next start, and what a running one keeps is never touched. Programs the process starts
// do not inherit it.
#pragma once

#include "toolbox/Files.h"

// Takes the hold on `folder`: noErr with `*hold` (above 0) once this process has it, fBsyErr
// where another hold has it (one of this process's own counts too), else why the folder
// cannot be held. On a file system that keeps no locks the hold keeps no one out.
OSErr FSpTakeFolderHold(const FSSpec* folder, SInt32* hold);

// Whether the hold is still on the folder at its path: false once that folder was removed, or
// another made in its place.
Boolean FSFolderHoldStands(SInt32 hold);

// Lets go of the hold; nothing for 0 or a hold let go of already.
void FSLetGoOfFolderHold(SInt32 hold);

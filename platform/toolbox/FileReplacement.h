// Writing a file in place of another: the new file is made under a temporary name in the
// target's folder and takes the target's name only once it is complete, so a write that
// fails (a full disk, an I/O error) never costs the file that was there.
#pragma once

#include <functional>
#include <string>

#include "toolbox/Files.h"

struct FSReplacement {
  std::string target;  // Linux paths
  std::string temp;
  // False for a working copy that never outlives what it is made from: it takes the target's
  // place without waiting for the disk.
  bool durable = true;
};

// Every writer's temporary file is hidden and named after the writer's process
// (".wx-new-<pid>-<tag>"), so one that a killed writer left can be told from one being
// written, and removed.

// Whether the file at `path` has a temporary file's name.
bool FSIsTempPath(const std::string& path);

// The path of this process's temporary file `tag` (lower-case letters, then a serial number)
// in `folder`; nothing is made but the path's line in this run's record.
std::string FSTempPath(const std::string& folder, const std::string& tag);

// Every temporary file's path is written to its run's record in the program's own folder
// (<data>/wendrix/Temporaries/<pid>) before the file is made, so the files a killed run left
// are found wherever they lie: a pictures folder of a day, beside a PDF added to.
// The run ends: removes its temporary files that are still there, and its record.
void FSRemoveOwnTemps();
// Removes the temporary files that runs no longer running recorded, and their records.
void FSRemoveRecordedTemps();

// Makes a temporary file (its tag a serial number) beside `target` through `create` (given
// the path; dupFNErr when the name is taken, and the next serial is tried), after removing
// from that folder the temporary files of writers no longer running. Gives the path made.
// Where a file stands at `target` (through a link, the file it leads to), the temporary file
// takes its permissions at once: a file rewritten keeps its mode.
OSErr FSCreateTempBeside(const std::string& target, const std::function<OSErr(const std::string&)>& create,
                         std::string* temp);
// Removes from `folder` the temporary files whose writer no longer runs.
void FSRemoveStaleTemps(const std::string& folder);

// noErr when the file at `target` (a Linux path) may be replaced, or need not exist;
// dupFNErr for a folder there, fLckdErr for a locked file.
OSErr FSCheckReplaceable(const std::string& target);
// Creates the empty temporary file (type and creator given) beside `target`, which need not
// exist, and gives its FSSpec. Nothing is made when a folder stands at the target's path
// (dupFNErr) or the target is locked (fLckdErr).
OSErr FSpBeginReplacement(const FSSpec* target, OSType creator, OSType type, FSReplacement* replacement, FSSpec* temp);
// The same for the file `name` in the folder `parentRef`, giving the temporary file's FSRef.
OSErr FSBeginReplacementUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, OSType creator,
                                OSType type, FSReplacement* replacement, FSRef* temp);
// Puts the written (and closed) temporary file in the target's place in one step; the
// temporary file is removed when that fails.
OSErr FSCommitReplacement(FSReplacement* replacement);
// Removes the temporary file: the target stays as it was.
void FSAbandonReplacement(FSReplacement* replacement);

// A rename survives a power loss only once the file's data is on the disk before it and the
// folder's entry after it.
// Puts the data of the file at `path` on the disk.
OSErr FSSyncFile(const std::string& path);
// Puts the entries of the folder holding `path` on the disk.
OSErr FSSyncFolderOf(const std::string& path);
// Gives the file `from` the name `to` (replacing what is there), both synced to the disk.
OSErr FSDurableRename(const std::string& from, const std::string& to);

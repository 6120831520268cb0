// The preferences file on disk: whole-file reads, and replacement through a temporary file
// in the same folder so that an interrupted write never leaves a half-written file. A link to
// a file at the path (a dotfiles folder's) stays: the file it leads to is read and replaced,
// the temporary file made beside that file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/MacTypes.h"

constexpr OSType kPrefCreator = 'CTTX';
constexpr OSType kPrefFileType = 0x3F3F3F3F;  // '????'

// The record at the head of the data fork, opened with read and write permission, else for
// reading only (a read-only volume, a locked file or one owned by another user still loads);
// `writeErr`, when given, gets the error of the read-and-write open, which the next write would
// meet; `fileSize`, when given, the fork's whole length. A longer fork gives its first record; a
// shorter one is refused with eofErr.
OSErr PFRead(const FSSpec& spec, std::vector<uint8_t>* data, OSErr* writeErr = nullptr, long* fileSize = nullptr);

// Writes `data` to a writer's hidden temporary file beside `target` (see FileReplacement.h),
// with the type and creator of `target` when it exists, else '????' and 'CTTX'.
OSErr PFWriteTemp(const FSSpec& target, const uint8_t* data, size_t size, FSSpec* temp);
// Puts the written temporary file in place of `target` in one step.
OSErr PFReplace(const FSSpec& temp, const FSSpec& target);
// PFWriteTemp then PFReplace; the temporary file is removed when either fails.
OSErr PFWrite(const FSSpec& target, const uint8_t* data, size_t size);

// How many set-aside copies of a damaged file are kept, the newest.
constexpr int kPrefDamagedKept = 5;

// Renames the plain file `target` to "<name>.damaged-<date and time>" ("2026-12-12-113005";
// "-2", "-3" ... after it when that is taken), then removes all but the newest kPrefDamagedKept
// plain files named so. The file a link at `target` leads to is kept under that name as well
// (PFKeepAside), the link left as it is. Gives the path it took; notAFileErr for anything but a
// file or a link to one.
OSErr PFMoveAside(const FSSpec& target, std::string* asidePath);
// The same, the file at `target` staying where it is: the name is a second one for the same
// file (a copy where the file system has no second names), however long it is.
OSErr PFKeepAside(const FSSpec& target, std::string* asidePath);

// True where something other than a plain file (or a link to one) stands at `spec`'s path.
bool PFOtherThanAFile(const FSSpec& spec);

// True for the errors that mean "not allowed" rather than "not there" or "not readable".
bool PFIsPermissionError(OSErr err);

// `spec` with `suffix` appended to its name (cut to 63 characters).
FSSpec PFWithSuffix(const FSSpec& spec, const char* suffix);

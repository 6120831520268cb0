// Scanner-button event files: the scanner-button service writes "KVQR.<local time>.plist"
// into the event folder, naming the scanner and the pushed button, then launches or
// reopens the application, which takes the newest fitting file.
#pragma once

#include "prefs/PrefRecords.h"
#include "corefoundation/CFDictionary.h"
#include "toolbox/Files.h"

struct AEDesc;

struct KVQRInfo {
  char path[256];        // UTF-8, NUL-terminated
  char deviceName[32];   // UTF-8, NUL-terminated, at most 31 bytes
  UInt8 eventData[16];   // the first byte is the pushed button, counted from 1
};

// Event files above this size are never read.
constexpr SInt64 kMaxEventFileBytes = 64 * 1024;

// 0 when a fitting event file was found (info, product ID and file filled), else -1. A file
// is taken only when it is a regular file of this user or root, at most 64 KB, and its
// dictionary holds the "FileID" of the service, a "DeviceName" string that names a known
// model and "EventData" data of at least one byte. A fitting name whose file is not such is
// left as it is, and the standard error says which file and why. Names are of the second the
// push came (`came`, in GetDateTime's seconds; 0 for now) or the four before it: a push
// handled once a long wait is over still finds its file.
long FindKVQR(KVQRInfo* info, unsigned short* productID, FSSpec* file, UInt32 came = 0);

// Whether the push of event file `file` was handled already, `last` being the file last
// handled. A file read is removed, so one of the same name is that file only where it could
// not be removed (`removed` false); else it is a new push. One named up to four seconds before
// `last` is a push that `last` answered: its reopen came after the newer file was taken.
bool HandledBefore(const FSSpec& last, const FSSpec& file, bool removed);

// Removes the event file `info` names once it is read, when it is a plain file of this user:
// whether it did.
bool RemoveHandledEvent(const KVQRInfo& info);

// The file's dictionary when its "FileID" is the service's; null otherwise (the caller
// releases it).
CFDictionaryRef loadPushScanInfo(const char* path);

// Copies a loaded event's device name (cut to 31 bytes at a character boundary) and event
// data (zero-padded to 16 bytes) into `info`; false when either is missing or mistyped, or
// the data is empty.
bool ReadPushScanInfo(CFDictionaryRef event, KVQRInfo* info);

// Gives PREF_ALL the button assignments of a scanner with `buttons` buttons.
void ResetButtonAssignments(RecordBytes prefsAll, long buttons);

// The button count of the model PREF_ALL names.
long ButtonCountOf(RecordBytes prefsAll);

// Records the model of `productID` and resets the assignments when its button count is
// not `oldButtons`; whether it did.
bool TakeModel(RecordBytes prefsAll, UInt16 productID, long oldButtons);

// The signature of the event's sender; 0 when it is no known process.
OSType AEGetCreatorOfSender(const AEDesc& event);
// The signature of the process that launched this one; platform errors are thrown.
OSType GetMyApplicationFileSpec();

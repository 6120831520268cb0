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
// left as it is, and the standard error says which file and why.
long FindKVQR(KVQRInfo* info, unsigned short* productID, FSSpec* file);

// Whether the push of event file `file` was handled already: it is `last`, the file last
// handled, or one named up to four seconds before it, whose push that one answered (a handled
// file is removed, so the reopen of an earlier push can meet the earlier file).
bool HandledBefore(const FSSpec& last, const FSSpec& file);

// Removes the event file `info` names once it is read: only a plain file of this user.
void RemoveHandledEvent(const KVQRInfo& info);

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

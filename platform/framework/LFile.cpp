/*
 * Wraps one file named by an FSSpec, opening its data and resource forks on request and
 * remembering their reference numbers so that a repeated open returns the same number and a later
 * close or the destructor can close them. A fork whose field holds refNum_Undefined is closed.
 * Each close method marks the fork closed before asking the manager, so a failing close still
 * leaves the object closed. ReadDataFork is the only method that opens and closes a fork by
 * itself.
 */
#include "framework/LFile.h"

#include <cstring>

#include "framework/LException.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/Resources.h"

LFile::LFile() { std::memset(&mSpec, 0, sizeof mSpec); }

LFile::LFile(const FSSpec& spec) : mSpec(spec) {}

LFile::~LFile() {
  // Destructors must not throw: close quietly.
  if (mDataForkRefNum != refNum_Undefined) FSClose(mDataForkRefNum);
  if (mResourceForkRefNum != refNum_Undefined) CloseResFile(mResourceForkRefNum);
}

void LFile::SetSpecifier(const FSSpec& spec) {
  // Both forks are closed before the spec changes, so an open reference number never belongs to a
  // file other than the one mSpec names.
  CloseDataFork();
  CloseResourceFork();
  mSpec = spec;
}

void LFile::CreateNewDataFile(OSType creator, OSType fileType, ScriptCode script) {
  ThrowIfOSErr_(FSpCreate(&mSpec, creator, fileType, script));
}

SInt16 LFile::OpenDataFork(SInt16 permissions) {
  if (mDataForkRefNum != refNum_Undefined) return mDataForkRefNum;
  SInt16 refNum = refNum_Undefined;
  ThrowIfOSErr_(FSpOpenDF(&mSpec, static_cast<SInt8>(permissions), &refNum));
  mDataForkRefNum = refNum;
  return refNum;
}

void LFile::CloseDataFork() {
  if (mDataForkRefNum == refNum_Undefined) return;
  SInt16 refNum = mDataForkRefNum;
  // Cleared before FSClose so that a close that throws does not leave a stale number for the
  // destructor to close again.
  mDataForkRefNum = refNum_Undefined;
  ThrowIfOSErr_(FSClose(refNum));
}

Handle LFile::ReadDataFork() {
  bool openedHere = mDataForkRefNum == refNum_Undefined;
  if (openedHere) OpenDataFork(fsRdPerm);
  Handle data = nullptr;
  try {
    long length = 0;
    ThrowIfOSErr_(GetEOF(mDataForkRefNum, &length));
    data = NewHandle(length);
    ThrowIfNil_(data);
    ThrowIfOSErr_(SetFPos(mDataForkRefNum, fsFromStart, 0));
    long count = length;
    HLock(data);
    OSErr err = FSRead(mDataForkRefNum, &count, *data);
    HUnlock(data);
    ThrowIfOSErr_(err);
  } catch (...) {
    if (data) DisposeHandle(data);
    if (openedHere) {
      FSClose(mDataForkRefNum);
      mDataForkRefNum = refNum_Undefined;
    }
    throw;
  }
  // A fork that was already open stays open, with its mark now at the end of the data just read.
  if (openedHere) CloseDataFork();
  return data;
}

SInt32 LFile::WriteDataFork(const void* buffer, SInt32 count) {
  // The fork must already be open with write permission: fnOpnErr otherwise.
  if (mDataForkRefNum == refNum_Undefined) Throw_(fnOpnErr);
  ThrowIfOSErr_(SetFPos(mDataForkRefNum, fsFromStart, 0));
  long written = count;
  ThrowIfOSErr_(FSWrite(mDataForkRefNum, &written, buffer));
  // The end of file is cut to the bytes written, so older, longer content goes: a 100-byte fork
  // written with 40 bytes ends at 40.
  ThrowIfOSErr_(SetEOF(mDataForkRefNum, written));
  return static_cast<SInt32>(written);
}

SInt16 LFile::OpenResourceFork(SInt16 permissions) {
  if (mResourceForkRefNum != refNum_Undefined) return mResourceForkRefNum;
  SInt16 refNum = FSpOpenResFile(&mSpec, static_cast<SInt8>(permissions));
  if (refNum == -1) {
    OSErr err = ResError();
    // FSpOpenResFile can return -1 while ResError reads noErr, so resFNotFound stands in for a
    // failure with no code.
    Throw_(err != noErr ? err : static_cast<OSErr>(resFNotFound));
  }
  mResourceForkRefNum = refNum;
  return refNum;
}

void LFile::CloseResourceFork() {
  if (mResourceForkRefNum == refNum_Undefined) return;
  SInt16 refNum = mResourceForkRefNum;
  mResourceForkRefNum = refNum_Undefined;
  CloseResFile(refNum);
  ThrowIfOSErr_(ResError());
}

SInt16 LFile::OpenOrCreateResourceFork(SInt16 permissions, OSType creator, OSType fileType, ScriptCode script) {
  if (mResourceForkRefNum != refNum_Undefined) return mResourceForkRefNum;
  SInt16 refNum = FSpOpenResFile(&mSpec, static_cast<SInt8>(permissions));
  if (refNum == -1) {
    FSpCreateResFile(&mSpec, creator, fileType, script);
    OSErr err = ResError();
    // dupFNErr means the file already has a resource fork, so opening is tried again; that second
    // open throws the real cause if it still fails.
    if (err != noErr && err != dupFNErr) Throw_(err);
    return OpenResourceFork(permissions);
  }
  mResourceForkRefNum = refNum;
  return refNum;
}

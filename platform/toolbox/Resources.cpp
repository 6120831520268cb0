/*
 * Keeps an in-memory chain of open resource files, each parsed from its fork into slots. Lookups
 * walk from the current file back to the files opened before it. A resource is copied into a
 * handle marked with the resource bit the first time it is found, and every later lookup returns
 * that same handle until it is released, detached or its file is closed. Edits only mark a slot as
 * changed; a flush copies the changed handles into their records and rewrites the whole fork from
 * all of them. Most calls record their outcome in a shared error that ResError returns.
 */
#include "toolbox/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "toolbox/Files.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/ResourceFork.h"

namespace {

// The record stays the file's copy while the handle is edited; the two meet only when the file is
// flushed.
struct Slot {
  ResRecord rec;            // as the file holds it (data last written)
  Handle handle = nullptr;  // the loaded copy, when loaded
};

// The path is made canonical, so opening one file through two spellings of its path gives one
// entry and one refNum. Dirty means the records differ from what the fork holds.
struct OpenFile {
  SInt16 refNum = 0;
  std::string path;  // the file whose fork this is, as opened
  ResFork fork;
  bool writable = false;
  bool dirty = false;
  UInt16 attrs = 0;
  std::vector<Slot> slots;
};

// A chain search starts at the current file's index and runs towards index 0, so files opened
// later than the current one are never searched.
std::vector<OpenFile> gChain;  // oldest first; the newest is on top
SInt16 gCurrent = -1;
SInt16 gNextRef = 0x4000;  // apart from the File Manager's numbers, so a mix-up shows
SInt16 gAppFile = -1;
OSErr gResErr = noErr;

OSErr setErr(OSErr e) { return gResErr = e; }

// weakly_canonical also works on paths whose tail does not exist yet; on any error the path is
// kept as given.
std::string canonical(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

int indexOf(SInt16 refNum) {
  for (size_t i = 0; i < gChain.size(); ++i)
    if (gChain[i].refNum == refNum) return static_cast<int>(i);
  return -1;
}

OpenFile* currentFile() {
  const int i = indexOf(gCurrent);
  return i < 0 ? nullptr : &gChain[static_cast<size_t>(i)];
}

// The files a chain search visits: the current one, then those opened before it.
std::vector<OpenFile*> searchOrder() {
  std::vector<OpenFile*> files;
  for (int i = indexOf(gCurrent); i >= 0; --i) files.push_back(&gChain[static_cast<size_t>(i)]);
  return files;
}

struct Found {
  OpenFile* file = nullptr;
  Slot* slot = nullptr;
};

Found findHandle(Handle h) {
  if (h)
    for (OpenFile& f : gChain)
      for (Slot& s : f.slots)
        if (s.handle == h) return {&f, &s};
  return {};
}

// The slot of a loaded resource that may leave memory (a changed one may not), with the
// Resource Manager's error set either way.
Slot* unchangedSlot(Handle h) {
  Found found = findHandle(h);
  if (!found.slot) {
    setErr(resNotFound);
    return nullptr;
  }
  if (found.slot->rec.attrs & resChanged) {
    setErr(resAttrErr);
    return nullptr;
  }
  setErr(noErr);
  return found.slot;
}

// Only the first call copies the record's bytes. If the copy fails, the slot stays unloaded and
// memFullErr is set, so a later call tries again.
Handle load(Slot& s) {
  if (!s.handle) {
    Handle h = nullptr;
    if (PtrToHand(s.rec.data.data(), &h, static_cast<Size>(s.rec.data.size())) != noErr) {
      setErr(memFullErr);
      return nullptr;
    }
    HSetState(h, static_cast<SInt8>(HGetState(h) | kHandleResourceBit));
    s.handle = h;
  }
  setErr(noErr);
  return s.handle;
}

// Clearing the bit turns the handle back into an ordinary one that the caller owns from then on.
void forget(Handle h) { HSetState(h, static_cast<SInt8>(HGetState(h) & ~kHandleResourceBit)); }

template <typename Match>
Handle findIn(const std::vector<OpenFile*>& files, Match match) {
  for (OpenFile* f : files)
    for (Slot& s : f->slots)
      if (match(s.rec)) return load(s);
  setErr(resNotFound);
  return nullptr;
}

std::vector<OpenFile*> current1() {
  OpenFile* f = currentFile();
  return f ? std::vector<OpenFile*>{f} : std::vector<OpenFile*>{};
}

// The index-th (1-based) resource of `type` over `files`.
Handle indexed(const std::vector<OpenFile*>& files, ResType type, SInt16 index) {
  // The countdown runs across all files in order. For index 3, with two resources of the type in
  // the first file and one in the second, the one in the second file is loaded. An index past the
  // last one falls through to resNotFound.
  int left = index;
  if (left < 1) {
    setErr(resNotFound);
    return nullptr;
  }
  return findIn(files, [&](const ResRecord& r) { return r.type == type && --left == 0; });
}

SInt16 count(const std::vector<OpenFile*>& files, ResType type) {
  long n = 0;
  for (OpenFile* f : files) n += std::count_if(f->slots.begin(), f->slots.end(), [&](const Slot& s) { return s.rec.type == type; });
  setErr(noErr);
  // The sum over all files may exceed the SInt16 range, so it is clamped to SHRT_MAX.
  return static_cast<SInt16>(std::min(n, long(SHRT_MAX)));
}

// Copies every changed, loaded resource into its record.
void commitChanges(OpenFile& f) {
  for (Slot& s : f.slots)
    if ((s.rec.attrs & resChanged) && s.handle) {
      s.rec.data.assign(*s.handle, *s.handle + GetHandleSize(s.handle));
      s.rec.attrs &= static_cast<UInt8>(~resChanged);
      f.dirty = true;
    }
}

OSErr flush(OpenFile& f) {
  commitChanges(f);
  // If nothing was changed, added or removed, the fork is left untouched.
  if (!f.dirty) return noErr;
  ResFileImage image;
  image.attrs = f.attrs;
  // The image is rebuilt from every slot, loaded or not, in slot order.
  for (const Slot& s : f.slots) image.records.push_back(s.rec);
  std::vector<uint8_t> bytes;
  if (OSErr err = ResFileBuild(image, &bytes); err != noErr) return err;
  if (OSErr err = ResForkWrite(f.fork, bytes); err != noErr) return err;
  // Dirty is cleared only after a successful write, so after a failure the next flush writes
  // again.
  f.dirty = false;
  return noErr;
}

// The file that changes go to: the current one, open for writing.
OpenFile* writableCurrent() {
  OpenFile* f = currentFile();
  if (!f) setErr(resFNotFound);
  else if (!f->writable) setErr(wrPermErr);
  return f && f->writable ? f : nullptr;
}

bool requireWritable(const Found& found) {
  if (!found.slot) {
    setErr(resNotFound);
    return false;
  }
  if (!found.file->writable) {
    setErr(wrPermErr);
    return false;
  }
  return true;
}

void writeEmptyFork(const ResFork& fork) {
  std::vector<uint8_t> bytes;
  // Any error from building the empty image is ignored; only the write's result is recorded.
  ResFileBuild(ResFileImage{}, &bytes);
  setErr(ResForkWrite(fork, bytes));
}

}  // namespace

SInt16 CurResFile() {
  setErr(noErr);
  return gCurrent;
}

void UseResFile(SInt16 refNum) {
  if (indexOf(refNum) < 0) {
    setErr(resFNotFound);
    return;
  }
  gCurrent = refNum;
  setErr(noErr);
}

OSErr ResError() { return gResErr; }
void ResSetError(OSErr err) { gResErr = err; }

SInt16 OpenResFilePath(const std::string& path, SInt8 permission) {
  const std::string key = canonical(path);
  for (const OpenFile& f : gChain)
    if (f.path == key) {
      setErr(noErr);
      return f.refNum;
    }
  OpenFile f;
  f.path = key;
  f.writable = permission != fsRdPerm;
  std::vector<uint8_t> bytes;
  if (OSErr err = ResForkLocate(key, &f.fork); err != noErr) return setErr(err), -1;
  if (OSErr err = ResForkRead(&f.fork, &bytes); err != noErr) return setErr(err), -1;
  // An empty fork is not a resource file, so it fails with eofErr rather than opening as empty.
  if (bytes.empty()) return setErr(eofErr), -1;
  ResFileImage image;
  if (OSErr err = ResFileParse(bytes.data(), bytes.size(), &image); err != noErr) return setErr(err), -1;
  // Write permission is checked on the container that holds the fork, which may be the data file
  // or a sidecar.
  if (f.writable && access(f.fork.container.c_str(), W_OK) != 0) return setErr(permErr), -1;
  f.attrs = image.attrs;
  for (ResRecord& r : image.records) f.slots.push_back(Slot{std::move(r), nullptr});
  f.refNum = gNextRef++;
  // Incrementing past 0x7FFF wraps to a negative value, and numbering starts again at 0x4000.
  if (gNextRef <= 0) gNextRef = 0x4000;
  gChain.push_back(std::move(f));
  gCurrent = gChain.back().refNum;
  setErr(noErr);
  return gCurrent;
}

OSErr CreateResFilePath(const std::string& path) {
  ResFork fork;
  OSErr err = ResForkLocate(path, &fork);
  // No fork at all: an empty resource file is written where ResForkLocate placed it.
  if (err == fnfErr) {
    writeEmptyFork(fork);
    return gResErr;
  }
  std::vector<uint8_t> bytes;
  if (err == noErr) err = ResForkRead(&fork, &bytes);
  if (err != noErr) return setErr(err);
  if (fork.place == ResForkPlace::Sidecar || !bytes.empty()) {
    // A data fork that is a resource file already, or a sidecar that holds a fork, is taken.
    ResFileImage image;
    if (!bytes.empty() && (fork.place == ResForkPlace::Sidecar || ResFileParse(bytes.data(), bytes.size(), &image) == noErr))
      return setErr(dupFNErr);
    // A data fork that holds other data is never overwritten; the new fork goes to the AppleDouble
    // sidecar instead. An empty data fork gets the empty resource file written into it.
    if (fork.place == ResForkPlace::DataFork) {
      fork.place = ResForkPlace::Sidecar;
      fork.container = AppleDoublePathFor(path);
    }
  }
  writeEmptyFork(fork);
  return gResErr;
}

void UpdateResFile(SInt16 refNum) {
  const int i = indexOf(refNum);
  if (i < 0) {
    setErr(resFNotFound);
    return;
  }
  OpenFile& f = gChain[static_cast<size_t>(i)];
  setErr(f.writable ? flush(f) : OSErr(noErr));
}

void CloseResFile(SInt16 refNum) {
  const int i = indexOf(refNum);
  if (i < 0) {
    setErr(resFNotFound);
    return;
  }
  OpenFile& f = gChain[static_cast<size_t>(i)];
  // A flush error does not stop the close. The handles are disposed and the entry is removed
  // anyway, and the error is reported afterwards.
  const OSErr err = f.writable ? flush(f) : OSErr(noErr);
  for (Slot& s : f.slots)
    if (s.handle) DisposeHandle(s.handle);
  // The current file falls back to the one opened just before it, or to -1 when it was the oldest.
  if (gCurrent == refNum) gCurrent = i > 0 ? gChain[static_cast<size_t>(i - 1)].refNum : -1;
  if (gAppFile == refNum) gAppFile = -1;
  gChain.erase(gChain.begin() + i);
  setErr(err);
}

Handle GetResource(ResType type, SInt16 id) {
  return findIn(searchOrder(), [&](const ResRecord& r) { return r.type == type && r.id == id; });
}

Handle Get1Resource(ResType type, SInt16 id) {
  return findIn(current1(), [&](const ResRecord& r) { return r.type == type && r.id == id; });
}

SInt16 CountResources(ResType type) { return count(searchOrder(), type); }
SInt16 Count1Resources(ResType type) { return count(current1(), type); }
Handle GetIndResource(ResType type, SInt16 index) { return indexed(searchOrder(), type, index); }
Handle Get1IndResource(ResType type, SInt16 index) { return indexed(current1(), type, index); }

// Counts the distinct types in the current file only, and gives 0 when no file is current.
SInt16 Count1Types() {
  std::vector<ResType> types;
  if (OpenFile* f = currentFile())
    for (const Slot& s : f->slots)
      if (std::find(types.begin(), types.end(), s.rec.type) == types.end()) types.push_back(s.rec.type);
  setErr(noErr);
  return static_cast<SInt16>(types.size());
}

// The 'STR#' list is searched along the whole chain. A missing list or item leaves an empty
// string.
void GetIndString(Str255 theString, SInt16 strListID, SInt16 index) {
  theString[0] = 0;
  Handle h = GetResource('STR#', strListID);
  std::string item;
  if (h && ResStringListItem(reinterpret_cast<const uint8_t*>(*h), static_cast<size_t>(GetHandleSize(h)), index, &item)) {
    theString[0] = static_cast<unsigned char>(item.size());
    std::memcpy(theString + 1, item.data(), item.size());
  }
}

void GetResInfo(Handle h, SInt16* id, ResType* type, Str255 name) {
  Found found = findHandle(h);
  if (!found.slot) {
    setErr(resNotFound);
    return;
  }
  const ResRecord& r = found.slot->rec;
  if (id) *id = r.id;
  if (type) *type = r.type;
  if (name) {
    name[0] = static_cast<unsigned char>(r.name.size());
    std::memcpy(name + 1, r.name.data(), r.name.size());
  }
  setErr(noErr);
}

SInt16 HomeResFile(Handle h) {
  Found found = findHandle(h);
  setErr(found.slot ? noErr : resNotFound);
  return found.slot ? found.file->refNum : -1;
}

// A changed resource is refused with resAttrErr, so unsaved edits are not thrown away. After a
// release, the next lookup loads a fresh copy from the record.
void ReleaseResource(Handle h) {
  if (Slot* slot = unchangedSlot(h)) {
    DisposeHandle(h);
    slot->handle = nullptr;
  }
}

// The caller keeps the handle as a plain one, and the slot loads a new copy on the next lookup.
void DetachResource(Handle h) {
  if (Slot* slot = unchangedSlot(h)) {
    forget(h);
    slot->handle = nullptr;
  }
}

void AddResource(Handle h, ResType type, SInt16 id, ConstStr255Param name) {
  // A handle that is already a resource, or a type and id already present in the current file,
  // fails with addResFailed. Otherwise the caller's handle itself becomes the resource.
  if (!h || findHandle(h).slot) {
    setErr(addResFailed);
    return;
  }
  OpenFile* f = writableCurrent();
  if (!f) return;
  for (const Slot& s : f->slots)
    if (s.rec.type == type && s.rec.id == id) {
      setErr(addResFailed);
      return;
    }
  Slot s;
  s.rec.type = type;
  s.rec.id = id;
  // Marked as changed so the next flush copies the handle's bytes into the record.
  s.rec.attrs = resChanged;
  if (name && name[0]) {
    s.rec.named = true;
    s.rec.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  s.handle = h;
  HSetState(h, static_cast<SInt8>(HGetState(h) | kHandleResourceBit));
  f->slots.push_back(std::move(s));
  f->dirty = true;
  setErr(noErr);
}

void RemoveResource(Handle h) {
  Found found = findHandle(h);
  if (!requireWritable(found)) return;
  // Removal works only on a resource of the current file, even where the resource's own file is
  // writable.
  if (found.file->refNum != gCurrent) {
    setErr(rmvResFailed);
    return;
  }
  forget(h);
  OpenFile& f = *found.file;
  // The slot's index comes from its position in the vector. The handle is not disposed: forget
  // hands it back to the caller as a plain handle.
  f.slots.erase(f.slots.begin() + (found.slot - f.slots.data()));
  f.dirty = true;
  setErr(noErr);
}

void ChangedResource(Handle h) {
  Found found = findHandle(h);
  if (!requireWritable(found)) return;
  // Only marks the slot; the bytes are copied at the next flush of its file.
  found.slot->rec.attrs |= resChanged;
  setErr(noErr);
}

void WriteResource(Handle h) {
  Found found = findHandle(h);
  if (!requireWritable(found)) return;
  // Flushes every change of the resource's file, not just this one resource.
  setErr(flush(*found.file));
}

SInt16 OpenApplicationResFile(const std::string& path) {
  const SInt16 ref = OpenResFilePath(path, fsRdPerm);
  // A failed open leaves the previous application file in place.
  if (ref != -1) gAppFile = ref;
  return ref;
}

SInt16 ApplicationResFile() { return gAppFile; }

std::string FindApplicationResourceFile(char language) {
  // A non-empty WX_RESOURCE_FILE wins. Otherwise the language letter picks a folder, so 'e' gives
  // kRuntimeResourceDir + "/e/" + kResourceFileName.
  if (const char* env = std::getenv("WX_RESOURCE_FILE"); env && *env) return env;
  return FolderRuntimePath(std::string(kRuntimeResourceDir) + "/" + language + "/" + kResourceFileName);
}

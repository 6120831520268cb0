#include "output/hub/WXFolders.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "toolbox/Clock.h"
#include "toolbox/Files.h"
#include "toolbox/FolderHold.h"
#include "toolbox/MacErrors.h"

namespace CWXUtility {

namespace {

const unsigned char kNoName[] = {0};

constexpr UInt32 kBusyLimitTicks = 599;
constexpr UInt32 kBusyPauseTicks = 5;

// Runs that share one parent take "WX50Temp", then "WX50Temp 2" and on.
constexpr int kTempSlots = 64;

// The temporary folder this run holds, and its hold: the run's temporary files are made there
// alone, and no other run empties it.
FSSpec sRunTemp{};
SInt32 sRunHold = 0;
void (*sSharedHandler)(const FSSpec& held, const FSSpec& own) = nullptr;

void SlotName(int slot, Str255 name) {
  std::string text(reinterpret_cast<const char*>(kTempFolder + 1), kTempFolder[0]);
  if (slot > 1) {
    text += ' ';
    text += std::to_string(slot);
  }
  name[0] = static_cast<unsigned char>(text.size());
  std::memcpy(name + 1, text.data(), text.size());
}

bool IsTempFolderName(ConstStr255Param name) {
  for (int slot = 1; slot <= kTempSlots; ++slot) {
    Str255 slotName;
    SlotName(slot, slotName);
    if (std::memcmp(name, slotName, size_t(slotName[0]) + 1) == 0) return true;
  }
  return false;
}

bool IsRunTemp(const FSSpec& folder) { return sRunHold != 0 && SameSpec(folder, sRunTemp); }

void LetGoOfRunTemp() {
  FSLetGoOfFolderHold(sRunHold);
  sRunHold = 0;
  sRunTemp = FSSpec{};
}

// Runs `work` on a folder no other run holds: this run's own, or one held meanwhile. fBsyErr,
// and nothing done, where another run holds it.
template <typename Work>
OSErr WithFolderHeld(const FSSpec& folder, Work work) {
  if (IsRunTemp(folder)) {
    work();
    return noErr;
  }
  SInt32 hold = 0;
  if (FSpTakeFolderHold(&folder, &hold) == fBsyErr) return fBsyErr;
  work();
  FSLetGoOfFolderHold(hold);
  return noErr;
}

// The files (not subfolders) a folder holds, listed before any is deleted.
std::vector<FSSpec> FilesIn(const FSSpec& folder) {
  std::vector<FSSpec> files;
  for (SInt16 index = 1;; ++index) {
    FSSpec item{};
    SInt16 count = 0;
    SInt16 at = index;
    if (GetDirItems(folder.vRefNum, folder.parID, folder.name, true, false, &item, 1, &count, &at) != noErr ||
        count != 1)
      break;
    files.push_back(item);
  }
  return files;
}

// Deletes what a folder holds, depth first. Each subfolder that goes away makes room at its
// index; one that stays is stepped over, so nothing is asked for twice.
void EmptyFolder(const FSSpec& folder) {
  for (const FSSpec& file : FilesIn(folder)) DeleteFileWithRetry(file);

  for (SInt16 index = 1;;) {
    FSSpec sub{};
    SInt16 count = 0;
    SInt16 at = index;
    if (GetDirItems(folder.vRefNum, folder.parID, folder.name, false, true, &sub, 1, &count, &at) != noErr ||
        count != 1)
      break;
    EmptyFolder(sub);
    if (DeleteFileWithRetry(sub) != noErr) ++index;
  }
}

bool IsTempCopyName(ConstStr255Param name) {
  static const char kPrefix[] = "tempcopy";
  static const char kSuffix[] = ".TIF";
  const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
  if (name[0] != prefix + 4 + suffix) return false;
  const char* text = reinterpret_cast<const char*>(name + 1);
  if (std::memcmp(text, kPrefix, prefix) != 0 || std::memcmp(text + prefix + 4, kSuffix, suffix) != 0) return false;
  for (size_t i = prefix; i < prefix + 4; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// Holds a temporary folder in the folder (vRefNum, dirID), made where missing: "WX50Temp", or
// where another run holds that one, the first that no run holds of those after it. The run's
// own is taken again as it stands; `existed` says whether the one taken was there before.
OSErr HoldTempIn(SInt16 vRefNum, SInt32 dirID, FSSpec* temp, bool* existed) {
  for (int slot = 1; slot <= kTempSlots; ++slot) {
    Str255 name;
    SlotName(slot, name);
    FSSpec spec{};
    OSErr err = FSMakeFSSpec(vRefNum, dirID, name, &spec);
    *existed = err == noErr;
    if (err == fnfErr) {
      SInt32 created = 0;
      err = FSpDirCreate(&spec, smSystemScript, &created);
      // Made by another run at the same moment: it is there, held or not.
      if (err == dupFNErr) err = FSMakeFSSpec(vRefNum, dirID, name, &spec);
    }
    if (err != noErr) return err;
    if (IsRunTemp(spec) && FSFolderHoldStands(sRunHold)) {
      *temp = spec;
      return noErr;
    }
    SInt32 hold = 0;
    err = FSpTakeFolderHold(&spec, &hold);
    if (err == fBsyErr) continue;
    if (err != noErr) return err;
    LetGoOfRunTemp();
    sRunHold = hold;
    sRunTemp = spec;
    *temp = spec;
    return noErr;
  }
  return fBsyErr;
}

// The folders of runs that ended beside the first in the folder (vRefNum, dirID) go, and what
// they held.
void RemoveEndedRunsTemps(SInt16 vRefNum, SInt32 dirID) {
  for (int slot = 2; slot <= kTempSlots; ++slot) {
    Str255 name;
    SlotName(slot, name);
    FSSpec spec{};
    if (FSMakeFSSpec(vRefNum, dirID, name, &spec) != noErr || IsRunTemp(spec)) continue;
    WithFolderHeld(spec, [&] {
      EmptyFolder(spec);
      DeleteFileWithRetry(spec);
    });
  }
}

}  // namespace

OSErr StoredFolderID(const FSSpec& folder, SInt32* dirID, Boolean* isFolder) {
  if (folder.vRefNum == 0) return fnfErr;
  return FSpGetDirectoryID(&folder, dirID, isFolder);
}

void SetTempFolderSharedHandler(void (*handler)(const FSSpec& held, const FSSpec& own)) { sSharedHandler = handler; }

unsigned char Create_Default_TempDir(const FSSpec& parent, FSSpec* tempFolder) {
  try {
    FSSpec base = parent;
    if (base.vRefNum == 0) {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      base = PREF_SETTING::kTempBase.get(PREF_ALL::kSetting.in(prefs.PrefAll()));
    }
    SInt32 baseID = 0;
    Boolean isFolder = false;
    if (StoredFolderID(base, &baseID, &isFolder) != noErr || !isFolder) return 0;
    const FSSpec before = sRunTemp;
    FSSpec temp{};
    bool existed = false;
    if (HoldTempIn(base.vRefNum, baseID, &temp, &existed) != noErr) return 0;
    // Leftovers of an earlier run go: no running one holds them.
    if (existed) EmptyFolder(temp);
    RemoveEndedRunsTemps(base.vRefNum, baseID);
    // Settings that cannot be kept are reported by the store; the folder serves this run all
    // the same.
    {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      PREF_SETTING::kTempFolder.set(PREF_ALL::kSetting.in(prefs.PrefAll()), temp);
    }
    Str255 first;
    SlotName(1, first);
    FSSpec held{};
    if (!SameSpec(temp, before) && FSMakeFSSpec(base.vRefNum, baseID, first, &held) == noErr &&
        !SameSpec(held, temp) && sSharedHandler)
      sSharedHandler(held, temp);
    *tempFolder = temp;
    return 1;
  } catch (...) {
    return 0;
  }
}

OSErr Delete_Default_TempDir(const FSSpec& tempFolder) {
  FSSpec folder = tempFolder;
  try {
    if (folder.vRefNum == 0 && sRunHold != 0) {
      folder = sRunTemp;
    } else if (folder.vRefNum == 0) {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      RecordBytes setting = PREF_ALL::kSetting.in(prefs.PrefAll());
      folder = PREF_SETTING::kTempFolder.get(setting);
      FSRef ref{};
      if (folder.vRefNum != 0 && FSpMakeFSRef(&folder, &ref) == fnfErr) {
        const FSSpec base = PREF_SETTING::kTempBase.get(setting);
        if (MakeFolderInside(base, kTempFolder, &folder) == noErr) PREF_SETTING::kTempFolder.set(setting, folder);
      }
    }
  } catch (...) {
    return ioErr;
  }
  if (folder.vRefNum == 0 || !IsTempFolderName(folder.name)) return paramErr;
  OSErr result = noErr;
  const OSErr held = WithFolderHeld(folder, [&] {
    EmptyFolder(folder);
    result = DeleteFileWithRetry(folder);
  });
  if (held != noErr) return held;
  if (SameSpec(folder, sRunTemp)) LetGoOfRunTemp();
  return result;
}

unsigned char FindTempFolder(SInt16* vRefNum, SInt32* dirID) {
  try {
    FSSpec temp = sRunTemp;
    if (sRunHold != 0) {
      // Removed behind the run's back: made again, and held again.
      bool existed = false;
      if (!FSFolderHoldStands(sRunHold) && HoldTempIn(sRunTemp.vRefNum, sRunTemp.parID, &temp, &existed) != noErr)
        return 0;
    } else {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      temp = PREF_SETTING::kTempFolder.get(PREF_ALL::kSetting.in(prefs.PrefAll()));
      if (temp.vRefNum == 0) return 0;
    }
    SInt32 id = 0;
    OSErr err = DirectoryOf(temp, &id);
    if (err == fnfErr) err = FSpDirCreate(&temp, smSystemScript, &id);
    if (err != noErr) return 0;
    *vRefNum = temp.vRefNum;
    *dirID = id;
    return 1;
  } catch (...) {
    return 0;
  }
}

FSSpec TempFolderSpec() {
  SInt16 vRefNum = 0;
  SInt32 dirID = 0;
  FSSpec folder{};
  if (FindTempFolder(&vRefNum, &dirID)) FSMakeFSSpec(vRefNum, dirID, nullptr, &folder);
  return folder;
}

void DeleteTempFiles() {
  SInt16 vRef = 0;
  SInt32 dirID = 0;
  if (!FindTempFolder(&vRef, &dirID)) return;
  FSSpec folder{};
  if (FSMakeFSSpec(vRef, dirID, kNoName, &folder) != noErr) return;
  WithFolderHeld(folder, [&] {
    for (const FSSpec& file : FilesIn(folder))
      if (IsTempCopyName(file.name)) DeleteFileWithRetry(file);
  });
}

void DeleteTempFoldersAndFiles(const FSSpec& folder) {
  if (IsTempFolderName(folder.name)) WithFolderHeld(folder, [&] { EmptyFolder(folder); });
}

OSErr DeleteFileWithRetry(const FSSpec& spec) {
  const UInt32 start = TickCount();
  OSErr err = fBsyErr;
  while (TickCount() - start <= kBusyLimitTicks) {
    err = FSpDelete(&spec);
    if (err != fBsyErr) return err;
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyPauseTicks * 1000 / 60));
  }
  return err;
}

OSErr FileSize(const FSSpec& spec, long* size) {
  SInt16 ref = 0;
  OSErr err = FSpOpenDF(&spec, fsRdPerm, &ref);
  if (err != noErr) return err;
  err = GetEOF(ref, size);
  FSClose(ref);
  return err;
}

}  // namespace CWXUtility

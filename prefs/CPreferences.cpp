#include "prefs/CPreferences.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "prefs/ButtonTags.h"
#include "prefs/LanguageTables.h"
#include "prefs/PrefFile.h"
#include "prefs/SiteDefaults.h"
#include "prefs/WXModels.h"
#include "framework/LException.h"
#include "toolbox/Files.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/Folders.h"
#include "toolbox/MacErrors.h"
#include "toolbox/TextUtils.h"

FDSources CPreferences::sSources{nullptr, IsMetric() != 0, true};

namespace {

void (*sWriteFailureHandler)(OSErr, bool) = nullptr;
bool sWriteFailureReported = false;
void (*sSetAsideHandler)(CPreferences::SetAside, const std::string&) = nullptr;
bool sSetAsideReported = false;
void (*sInMemoryHandler)(CPreferences::InMemory, const std::string&) = nullptr;
bool sInMemoryReported = false;
void (*sResetHandler)() = nullptr;
bool sResetReported = false;

// Where the file cannot serve (one the user may not read, something else at its path, no
// folder for it) the run keeps its settings here instead, for the file at `sMemoryPath`.
std::string sMemoryPath;
std::vector<uint8_t> sMemoryRecord;

// The user hears once per run that the settings will not be kept, whatever stops them.
void ReportWriteFailure(OSErr err, bool unreadable = false) {
  if (sWriteFailureReported || !sWriteFailureHandler) return;
  sWriteFailureReported = true;
  sWriteFailureHandler(err, unreadable);
}

void ReportSetAside(CPreferences::SetAside why, const std::string& path) {
  if (sSetAsideReported || !sSetAsideHandler) return;
  sSetAsideReported = true;
  sSetAsideHandler(why, path);
}

void ReportInMemory(CPreferences::InMemory why, const std::string& path) {
  if (sInMemoryReported || !sInMemoryHandler) return;
  sInMemoryReported = true;
  sInMemoryHandler(why, path);
}

// The record the run keeps in memory for the file at `path`, or null where the file serves.
std::vector<uint8_t>* MemoryRecordFor(const std::string& path) {
  return sMemoryPath.empty() || path != sMemoryPath ? nullptr : &sMemoryRecord;
}

OSErr ErrorOf(const LException& e) {
  const ExceptionCode code = e.GetErrorCode();
  if (code >= -32768 && code < 0) return OSErr(code);
  return ioErr;
}

// Puts into `image` every byte where `now` differs from `base`. Most of the record is
// unchanged, so whole blocks are compared first.
void MergeChanges(const uint8_t* base, const uint8_t* now, uint8_t* image) {
  constexpr size_t kBlock = 256;
  for (size_t at = 0; at < PREF_ALL::kSize; at += kBlock) {
    const size_t end = std::min(at + kBlock, size_t(PREF_ALL::kSize));
    if (std::memcmp(base + at, now + at, end - at) == 0) continue;
    for (size_t i = at; i < end; ++i)
      if (now[i] != base[i]) image[i] = now[i];
  }
}

}  // namespace

void CPreferences::SetWriteFailureHandler(void (*handler)(OSErr, bool unreadable)) {
  sWriteFailureHandler = handler;
  sWriteFailureReported = false;
}

void CPreferences::SetSetAsideHandler(void (*handler)(SetAside why, const std::string& asidePath)) {
  sSetAsideHandler = handler;
  sSetAsideReported = false;
}

void CPreferences::SetResetHandler(void (*handler)()) {
  sResetHandler = handler;
  sResetReported = false;
}

void CPreferences::SetInMemoryHandler(void (*handler)(InMemory why, const std::string& path)) {
  sInMemoryHandler = handler;
  sInMemoryReported = false;
}

CPreferences::CPreferences(ConstStr255Param fileName, Boolean)
    : mPrefAll(new uint8_t[PREF_ALL::kSize]()), mExifBlock(new uint8_t[EXIF_PREF::kSize]()) {
  SInt16 vRef = 0;
  SInt32 dirID = 0;
  // The folder is made when missing whatever the flag: on a fresh account it does not exist yet.
  // Where it cannot be, the file has no place: nothing is written anywhere else.
  const std::string name(reinterpret_cast<const char*>(fileName + 1), fileName[0]);
  if (FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRef, &dirID) == noErr) {
    OSErr err = FSMakeFSSpec(vRef, dirID, fileName, &mSpec);
    if (err != noErr && err != fnfErr) ThrowIfOSErr_(err);
    mHasFolder = FSpGetPOSIXPath(&mSpec, &mPath) == noErr;
  }
  if (!mHasFolder) mPath = FolderPathOf(kOnSystemDisk, kPreferencesFolderType) + "/" + name;
  CPreferences::Load_Setting();
}

CPreferences::~CPreferences() { Keep(); }

void CPreferences::Keep() noexcept {
  const OSErr err = Save();
  if (err != noErr) ReportWriteFailure(err);
}

OSErr CPreferences::Save() noexcept {
  try {
    CPreferences::Save_Setting();
    return noErr;
  } catch (const LException& e) {
    return ErrorOf(e);
  } catch (...) {
    return ioErr;
  }
}

void CPreferences::Load_Setting() {
  if (const std::vector<uint8_t>* memory = MemoryRecordFor(mPath)) {
    std::memcpy(mPrefAll.get(), memory->data(), PREF_ALL::kSize);
    mBase = *memory;
    return;
  }
  if (!mHasFolder) {
    KeepInMemory(InMemory::kNoFolder, mPath.substr(0, mPath.find_last_of('/')));
    return;
  }
  // A folder (or anything but a file) at the path may hold anything of the user's: it stays
  // where it is, untouched.
  if (PFOtherThanAFile(mSpec)) {
    KeepInMemory(InMemory::kNotAFile, mPath);
    return;
  }
  std::vector<uint8_t> data;
  OSErr writeErr = noErr;
  long size = 0;
  OSErr err = PFRead(mSpec, &data, &writeErr, &size);
  // The first write would cut what follows the record: the whole file is kept first. A file
  // that may not be written is never cut.
  if (err == noErr && size_t(size) > PREF_ALL::kSize && !PFIsPermissionError(writeErr) && !CutLongerFile(data)) {
    sMemoryPath = mPath;
    sMemoryRecord = data;
  }
  if (err == noErr) {
    std::memcpy(mPrefAll.get(), data.data(), PREF_ALL::kSize);
    mBase = std::move(data);
    FDRepairRecord(PrefAll());
    // The repaired fields differ from the file's: the next write puts them in.
    if (FDResetOutOfRange(PrefAll()) > 0 && sResetHandler && !sResetReported) {
      sResetReported = true;
      sResetHandler();
    }
    return;
  }
  // A file the user may not read may hold their settings all the same: it stays as it is, and
  // the run goes on with the defaults kept in memory.
  if (PFIsPermissionError(err)) {
    KeepInMemory(InMemory::kNone, mPath);
    ReportWriteFailure(err, true);
    return;
  }
  // Anything else but a missing file (a damaged one) is kept aside for inspection before it
  // is replaced, and the user told where; where the folder forbids that, the defaults are
  // used and not written.
  if (err != fnfErr) {
    std::string aside;
    const OSErr moved = PFMoveAside(mSpec, &aside);
    if (moved != noErr) {
      Rebuild(false);
      ReportWriteFailure(moved);
      return;
    }
    Rebuild(true);
    ReportSetAside(SetAside::kDamaged, aside);
    return;
  }
  Rebuild(true);
}

bool CPreferences::CutLongerFile(const std::vector<uint8_t>& record) {
  std::string aside;
  OSErr err = PFKeepAside(mSpec, &aside);
  if (err == noErr) err = PFWrite(mSpec, record.data(), record.size());
  if (err != noErr) {
    ReportWriteFailure(err);
    return false;
  }
  ReportSetAside(SetAside::kLonger, aside);
  return true;
}

void CPreferences::KeepInMemory(InMemory why, const std::string& shown) {
  Rebuild(false);
  sMemoryPath = mPath;
  sMemoryRecord.assign(mPrefAll.get(), mPrefAll.get() + PREF_ALL::kSize);
  mBase = sMemoryRecord;
  if (why != InMemory::kNone) ReportInMemory(why, shown);
}

void CPreferences::Rebuild(bool write) {
  std::memset(mPrefAll.get(), 0, PREF_ALL::kSize);
  mBase.clear();
  Set_Default_ButtonName();
  Set_Default_FileName();
  Set_Default();
  Read_DefaultsPrefs();
  if (!write) return;
  OSErr err = PFWrite(mSpec, mPrefAll.get(), PREF_ALL::kSize);
  if (err == noErr) mBase.assign(mPrefAll.get(), mPrefAll.get() + PREF_ALL::kSize);
  else if (PFIsPermissionError(err)) ReportWriteFailure(err);
}

void CPreferences::Save_Setting() {
  const uint8_t* now = mPrefAll.get();
  if (!mBase.empty() && std::equal(mBase.begin(), mBase.end(), now)) return;
  if (std::vector<uint8_t>* memory = MemoryRecordFor(mPath)) {
    MergeChanges(mBase.data(), now, memory->data());
    mBase.assign(now, now + PREF_ALL::kSize);
    return;
  }

  std::vector<uint8_t> image;
  OSErr writeErr = noErr;
  OSErr err = PFRead(mSpec, &image, &writeErr);
  // A file the user may not change is left as it is, though the folder would allow replacing it.
  if (err == noErr && PFIsPermissionError(writeErr)) ThrowIfOSErr_(writeErr);
  if (err == noErr && !mBase.empty()) {
    MergeChanges(mBase.data(), now, image.data());
  } else {
    // Nothing sound to merge into: this object's record becomes the file.
    image.assign(now, now + PREF_ALL::kSize);
  }
  ThrowIfOSErr_(PFWrite(mSpec, image.data(), image.size()));
  mBase.assign(now, now + PREF_ALL::kSize);
}

void CPreferences::Set_Default() { FDSetDefault(PrefAll(), sSources); }
RecordBytes CPreferences::Set_Default_ScannerDriver() { return FDScannerDriver(PrefAll(), sSources); }
RecordBytes CPreferences::Set_Default_Exif() { return FDExif(PrefAll()); }
RecordBytes CPreferences::Set_Default_Copy() { return FDCopy(PrefAll(), sSources); }
RecordBytes CPreferences::Set_Default_Print() { return FDPrint(PrefAll(), sSources); }
RecordBytes CPreferences::Set_Default_Mail() { return FDMail(PrefAll(), sSources); }
RecordBytes CPreferences::Set_Default_OCR() { return FDOCR(PrefAll(), sSources); }
RecordBytes CPreferences::Set_Default_Save() { return FDSave(PrefAll(), sSources); }
RecordBytes CPreferences::Set_Default_File() { return FDFile(PrefAll(), sSources); }
RecordBytes CPreferences::Set_Default_File_Tab(long tab) { return FDFileTab(PrefAll(), tab, sSources); }
RecordBytes CPreferences::Set_Default_Scan1() { return FDScan1(PrefAll(), sSources); }
RecordBytes CPreferences::Set_Default_Scan2() { return FDScan2(PrefAll(), sSources); }
RecordBytes CPreferences::Set_Default_Setting() { return FDSetting(PrefAll()); }
void CPreferences::Set_Default_ButtonName() { FDButtonNames(PrefAll()); }
void CPreferences::Set_Default_FileName() { FDFileNames(PrefAll()); }

void CPreferences::Read_DefaultsPrefs() {
  Str255 model;
  if (!SDReadModel(model)) return;
  RecordBytes all = PrefAll();
  RecordBytes setting = PREF_ALL::kSetting.in(all);
  PREF_SETTING::kModelName.set(setting, model);
  const long productID = FDProductID(1, model);
  const bool fourButtons = CWXUtility::Is4ButtonDriver(productID);
  PREF_SETTING::kButtonSlot0.set(setting, 1);
  PREF_SETTING::kButtonSlot1.set(setting, 6);
  PREF_SETTING::kButtonSlot2.set(setting, fourButtons ? 8 : 0);
  PREF_SETTING::kButtonSlot3.set(setting, 3);
  SetupButtonValue(static_cast<unsigned short>(productID));

  struct SiteAlias {
    short id;
    RecordBytes rec;
    PrefSpec field;
  };
  const SiteAlias aliases[] = {
      {5000, PREF_ALL::kScan1.in(all), PREF_SCANX::kTargetApp},
      {5001, PREF_ALL::kScan2.in(all), PREF_SCANX::kTargetApp},
      {5002, PREF_ALL::File(0).in(all), PREF_FILE::kTargetApp},
      {5003, PREF_ALL::kOCR.in(all), PREF_OCR::kOCRApp},
  };
  for (const SiteAlias& a : aliases) {
    FSSpec app{};
    if (SDResolveAlias(a.id, &app)) a.field.set(a.rec, app);
  }
}

void CPreferences::SetupButtonValue(unsigned short productID) {
  RecordBytes all = PrefAll();
  RecordBytes setting = PREF_ALL::kSetting.in(all);
  ClearFunctionTags(all);
  AssignSlotTags(all, setting, setting, CWXUtility::Is4ButtonDriver(productID));
}

void CPreferences::set_paper_size(Rect* rect, long paperIndex, long resolution) {
  const PaperSizeRow paper = PaperSizeAt(paperIndex);
  rect->top = 0;
  rect->left = 0;
  rect->right = static_cast<int16_t>(CWXUtility::mm10_to_pixel(paper.width, double(resolution)));
  rect->bottom = static_cast<int16_t>(CWXUtility::mm10_to_pixel(paper.height, double(resolution)));
}

/*
 * Finds applications through Launch Services, launches them, and hands documents to them by Apple
 * events. It also asks the file manager to show folders or files. Documents go as alias
 * descriptors addressed to a process serial number, or as a stored specification addressed by
 * signature to the file manager. Each send waits for no reply and then brings the receiver to the
 * front. Failures in the senders are thrown through ThrowIfOSErr_, while the query functions
 * return 0, 2 or null instead.
 */
#include "output/hub/WXLaunch.h"

#include "appservices/AppleEvents.h"
#include "appservices/LaunchServices.h"
#include "appservices/StAEDescriptor.h"
#include "framework/LException.h"
#include "toolbox/MacErrors.h"
#include "output/hub/CFSConverter.h"
#include "output/hub/UProcess.h"
#include "toolbox/Aliases.h"
#include "toolbox/MacMemory.h"
#include "toolbox/RecordAccess.h"
#include "toolbox/Files.h"
#include "toolbox/StageLog.h"

namespace CWXUtility {

namespace {

constexpr UInt16 kLaunchFlags = 0x4800;
const unsigned char kNoName[] = {0};

// An 'alis' descriptor of the document.
void MakeAliasDesc(const FSSpec& document, AEDesc* desc) {
  AliasHandle alias = nullptr;
  // The alias handle stays locked while AECreateDesc copies its bytes. It is disposed before any
  // error is thrown, so it is freed on both paths.
  ThrowIfOSErr_(NewAlias(nullptr, &document, &alias));
  HLock(reinterpret_cast<Handle>(alias));
  OSErr err = AECreateDesc(typeAlias, *alias, GetHandleSize(reinterpret_cast<Handle>(alias)), desc);
  HUnlock(reinterpret_cast<Handle>(alias));
  DisposeHandle(reinterpret_cast<Handle>(alias));
  ThrowIfOSErr_(err);
}

void SendOpenDocuments(const AEDesc& target, const AEDesc& directObject) {
  StAEDescriptor event;
  ThrowIfOSErr_(AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, &target, kAutoGenerateReturnID,
                                   kAnyTransactionID, event));
  ThrowIfOSErr_(AEPutParamDesc(event, keyDirectObject, &directObject));
  // With kAENoReply the call returns once the event is sent, without knowing whether the receiver
  // opened the files.
  ThrowIfOSErr_(AESend(event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr));
  StageLog("file handed on");
}

void SendToFileManager(const FSSpec& item) {
  const OSType signature = kProcessSignatureFileManager;
  // The event is addressed by signature, so whichever running process has that signature receives
  // it.
  StAEDescriptor target(typeApplSignature, &signature, sizeof signature);
  // The 70-byte stored form the file manager reads.
  UInt8 stored[kFSSpecRecordSize] = {};
  RecordBytes(stored, sizeof stored).setFSSpec(0, item);
  StAEDescriptor document(typeFSS, stored, sizeof stored);
  SendOpenDocuments(target.Get(), document.Get());
  UProcess::SetFront(UProcess::GetPSN(kProcessTypeFileManager, kProcessSignatureFileManager));
}

}  // namespace

long SearchApplication(OSType creator, FSSpec* app) {
  FSRef ref{};
  // Returns 0 when no application is registered for the creator, or when its reference cannot be
  // turned into a specification.
  if (LSGetApplicationForInfo(0, creator, nullptr, kLSRolesAll, &ref, nullptr) != noErr) return 0;
  try {
    *app = CFSConverter(ref).GetFSSpec();
  } catch (const LException&) {
    return 0;
  }
  return 1;
}

std::vector<FSSpec> SearchApplicationsForURLScheme(const char* scheme) {
  std::vector<FSSpec> apps;
  for (const std::string& path : LSApplicationsForURLScheme(scheme)) {
    FSSpec app{};
    // Paths that give no specification are dropped, and the rest keep their order.
    if (FSpMakeFromPOSIXPath(path, &app) == noErr) apps.push_back(app);
  }
  return apps;
}

ProcessSerialNumber LaunchWithFSSpec(const FSSpec& app) { return UProcess::LaunchApp(app, kLaunchFlags); }

void SendOpenDocWithPSN(const ProcessSerialNumber& psn, const FSSpec& document) {
  StAEDescriptor target(typeProcessSerialNumber, &psn, sizeof psn);
  StAEDescriptor alias;
  MakeAliasDesc(document, alias);
  SendOpenDocuments(target.Get(), alias.Get());
  UProcess::SetFront(psn);
}

void SendOpenDocListWithPSN(const ProcessSerialNumber& psn, const TArray<FSSpec>& documents) {
  StAEDescriptor target(typeProcessSerialNumber, &psn, sizeof psn);
  StAEDescriptor list;
  ThrowIfOSErr_(AECreateList(nullptr, 0, false, list));
  // TArray is indexed from 1, and AEPutDesc with index 0 appends, so the list keeps the array's
  // order.
  for (ArrayIndexT i = 1; i <= documents.GetCount(); ++i) {
    StAEDescriptor alias;
    MakeAliasDesc(documents[i], alias);
    ThrowIfOSErr_(AEPutDesc(list, 0, alias));
  }
  SendOpenDocuments(target.Get(), list.Get());
  UProcess::SetFront(psn);
}

bool SendAttachmentsWithPSN(const ProcessSerialNumber& psn, const TArray<FSSpec>& documents) {
  std::vector<std::string> paths;
  for (ArrayIndexT i = 1; i <= documents.GetCount(); ++i) {
    std::string path;
    // Every path is made first, so one that fails throws before the mail program is asked at all.
    ThrowIfOSErr_(FSpGetPOSIXPath(&documents[i], &path));
    paths.push_back(path);
  }
  const OSErr err = ProcessComposeMail(psn, paths);
  // A mail program that does not handle the request gives false and is not brought to the front.
  if (err == errAEEventNotHandled) return false;
  ThrowIfOSErr_(err);
  UProcess::SetFront(psn);
  return true;
}

void OpenFolderWithFSSpec(const FSSpec& item) {
  FSSpec folder{};
  // An empty name with the item's parent ID names the parent folder itself.
  ThrowIfOSErr_(FSMakeFSSpec(item.vRefNum, item.parID, kNoName, &folder));
  SendToFileManager(folder);
}

void OpenFileByFinder(const FSSpec& document) { SendToFileManager(document); }

long IsMacOSXNativeAppl(const FSSpec& app) {
  FSRef ref{};
  if (FSpMakeFSRef(&app, &ref) != noErr) return 2;
  LSItemInfoRecord info{};
  if (LSCopyItemInfoForRef(&ref, kLSRequestAllInfo, &info) != noErr) return 2;
  // The extension string copied into the record belongs to the caller and is released here.
  if (info.extension) CFRelease(info.extension);
  // A native application with the prefers-classic flag gives 2; one with neither preference flag
  // gives 0.
  if (!(info.flags & kLSItemInfoIsNativeApp)) return 2;
  if (info.flags & kLSItemInfoAppPrefersNative) return 1;
  return (info.flags & kLSItemInfoAppPrefersClassic) ? 2 : 0;
}

IconRef GetIconFromFile(const FSSpec& item) {
  IconRef icon = nullptr;
  SInt16 label = 0;
  if (GetIconRefFromFile(&item, &icon, &label) != noErr) return nullptr;
  // A generic icon is released here and reported as null.
  if (IconRefIsGeneric(icon)) {
    ReleaseIconRef(icon);
    return nullptr;
  }
  return icon;
}

}  // namespace CWXUtility

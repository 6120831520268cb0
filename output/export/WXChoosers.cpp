/*
 * Navigation Services choosers and the object filters they use. Each chooser makes the
 * application's resource file current, takes its prompt from string list kChooserMessages, sets a
 * start location and often a filter, and answers 1 only after the pick passes its own checks: the
 * PDF check for a file to append to, package resolution for an application, permission and
 * locality for the temporary folder's parent. Every filter first reads the item's FSSpec and shows
 * the item whenever that spec cannot be obtained.
 */
#include "output/export/WXChoosers.h"

#include <string>

#include "appservices/LaunchServices.h"
#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "prefs/PrefRecords.h"
#include "prefs/WXDefaultDir.h"
#include "framework/LException.h"
#include "navigation/UNavServicesDialogs.h"
#include "output/glue/CAddPDFFile.h"
#include "output/hub/WXChecks.h"
#include "output/hub/WXLaunch.h"
#include "output/hubdialogs/WXAlert.h"
#include "toolbox/Aliases.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/Folders.h"
#include "toolbox/Resources.h"
#include "toolbox/VolumeParms.h"

using UNavServicesDialogs::LFileChooser;

namespace CWXUtility {

namespace {

constexpr SInt16 kErrorList = 400;
constexpr SInt32 kNotATempFolder = 40;
// An empty Pascal name; with FSMakeFSSpec it makes the spec name the directory given by the ID
// itself.
constexpr unsigned char kNoName[] = {0};

// The chooser with the message of string list 10000 item `message`.
void SetMessage(LFileChooser& chooser, SInt16 message) {
  GetIndString(chooser.GetDialogOptions()->message, kChooserMessages, message);
}

bool Exists(const FSSpec& spec) {
  FSRef ref{};
  // An empty name counts as missing before the file system is asked.
  return spec.name[0] != 0 && FSpMakeFSRef(&spec, &ref) == noErr;
}

// Whether the item lies in the Trash: its parents are walked up to the Trash or the top.
bool InTrash(const FSSpec& spec) {
  SInt16 trashVol = 0;
  SInt32 trashID = 0;
  if (FindFolder(kOnSystemDisk, kTrashFolderType, false, &trashVol, &trashID) != noErr) return false;
  SInt32 dirID = spec.parID;
  // At most 1000 levels are walked and the walk stops at directory ID 1, the parent of a volume's
  // root, so a damaged catalog cannot loop forever.
  for (int depth = 0; depth < 1000 && dirID > 1; ++depth) {
    if (spec.vRefNum == trashVol && dirID == trashID) return true;
    CInfoPBRec pb{};
    Str255 name = {0};
    pb.dirInfo.ioNamePtr = name;
    pb.dirInfo.ioVRefNum = spec.vRefNum;
    // Index -1 asks for the directory named by ioDrDirID itself, whose ioDrParID gives the next
    // level up.
    pb.dirInfo.ioFDirIndex = -1;
    pb.dirInfo.ioDrDirID = dirID;
    // A failed lookup counts as not in the Trash.
    if (PBGetCatInfoSync(&pb) != noErr) return false;
    dirID = pb.dirInfo.ioDrParID;
  }
  return false;
}

bool OnNetwork(SInt16 vRefNum, bool* network) {
  GetVolParmsInfoBuffer buffer{};
  HParamBlockRec pb{};
  pb.ioParam.ioVRefNum = vRefNum;
  pb.ioParam.ioBuffer = reinterpret_cast<Ptr>(&buffer);
  pb.ioParam.ioReqCount = sizeof buffer;
  // False when the volume cannot be asked; *network then keeps the value the caller set.
  if (PBHGetVolParmsSync(&pb) != noErr) return false;
  *network = buffer.vMServerAdr != 0;
  return true;
}

OSType BundlePackageType(const FSSpec& folder) {
  std::string path;
  // 0 when no POSIX path can be built, which no caller takes for an application package.
  return FSpGetPOSIXPath(&folder, &path) == noErr ? NavPackageType(path) : 0;
}

Boolean TempParentFilter(AEDesc* item, void* info, void* userData, NavFilterModes mode) {
  // Shows a folder only when both filters show it: not on a network volume and not the current
  // temporary folder.
  return NetworkFolderFilterProc(item, info, userData, mode) && TempFolderFilterProc(item, info, userData, mode);
}

}  // namespace

Boolean AliasFilterProc(AEDesc* item, void* info, void*, NavFilterModes) {
  FSSpec spec{};
  if (NavGetItemSpec(item, &spec) != noErr) return true;
  const auto* nav = static_cast<const NavFileOrFolderInfo*>(info);
  // Folders always show; a file shows unless its Finder flags mark it as an alias.
  return nav->isFolder || !(nav->fileAndFolder.fileInfo.finderInfo.fdFlags & kIsAlias);
}

Boolean ClassicAppFilterProc(AEDesc* item, void* info, void*, NavFilterModes) {
  FSSpec spec{};
  if (NavGetItemSpec(item, &spec) != noErr) return true;
  const auto* nav = static_cast<const NavFileOrFolderInfo*>(info);
  if (nav->isFolder)
    return !(nav->fileAndFolder.folderInfo.frFlags & kIsAlias) || BundlePackageType(spec) == 'APPL';
  Boolean isFolder = false, wasAliased = false;
  // An alias file is resolved first; one that cannot be resolved is hidden.
  if (nav->fileAndFolder.fileInfo.finderInfo.fdFlags & kIsAlias &&
      ResolveAliasFile(&spec, true, &isFolder, &wasAliased) != noErr)
    return false;
  // An alias that resolves to a folder shows only if that folder is an application package.
  if (isFolder) return BundlePackageType(spec) == 'APPL';
  FInfo finfo{};
  if (FSpGetFInfo(&spec, &finfo) != noErr || finfo.fdType != 'APPL') return false;
  std::string path;
  // An application that Launch Services does not offer is hidden; one whose POSIX path cannot be
  // built goes on to the last check.
  if (FSpGetPOSIXPath(&spec, &path) == noErr && !LSPathIsOffered(path)) return false;
  // An answer of 2 from IsMacOSXNativeAppl hides the application.
  return IsMacOSXNativeAppl(spec) != 2;
}

Boolean NetworkFolderFilterProc(AEDesc* item, void*, void*, NavFilterModes) {
  FSSpec spec{};
  bool network = false;
  // Shows the item when its spec or volume parameters cannot be read, or when the volume reports
  // no server address.
  return NavGetItemSpec(item, &spec) != noErr || !OnNetwork(spec.vRefNum, &network) || !network;
}

Boolean TempFolderFilterProc(AEDesc* item, void* info, void* userData, NavFilterModes) {
  FSSpec spec{};
  const auto* temp = static_cast<const FSSpec*>(userData);
  // Only folders are compared; files, a missing userData and unreadable items all show.
  if (NavGetItemSpec(item, &spec) != noErr || !temp || !static_cast<NavFileOrFolderInfo*>(info)->isFolder)
    return true;
  SInt32 itemID = 0, tempID = 0;
  if (DirectoryOf(spec, &itemID) != noErr || DirectoryOf(*temp, &tempID) != noErr) return true;
  // Hides exactly the folder whose volume and directory ID equal the temporary folder's.
  return !(spec.vRefNum == temp->vRefNum && itemID == tempID);
}

long ChoosePDFFile(FSSpec& chosen, unsigned char*, FSSpec& lastFile) {
  // The application's resource file stays current while the chooser runs, so its strings come from
  // there.
  StCurResFile appResources{ApplicationResFile()};
  LFileChooser chooser;
  chooser.GetDialogOptions()->dialogOptionFlags = kNavSupportPackages;
  SetMessage(chooser, kPDFMessage);
  FSSpec start = lastFile;
  // A last file that no longer exists or lies in the Trash is no useful start, so the default
  // output folder is used instead.
  if (!Exists(start) || InTrash(start)) Get_Default_Dir(&start);
  chooser.SetDefaultLocation(start);
  chooser.SetObjectFilterProc(AliasFilterProc);
  FSSpec file{};
  if (!chooser.AskChooseOneFile(LFileTypeList(), file)) return 0;
  // A file that fails CAddPDFFile's check is rejected as if the user had cancelled.
  if (CAddPDFFile::CheckPDFFile(file) != 1) return 0;
  chosen = file;
  return 1;
}

long ChooseApplication(FSSpec& chosen, unsigned char*) {
  StCurResFile appResources{ApplicationResFile()};
  LFileChooser chooser;
  chooser.GetDialogOptions()->dialogOptionFlags = kNavSupportPackages;
  SetMessage(chooser, kApplicationMessage);
  SInt16 vRefNum = 0;
  SInt32 dirID = 0;
  FSSpec apps{};
  // The user's own applications folder, where the user's entries go; the system's at hand.
  if (FindFolder(kUserDomain, kApplicationsFolderType, kCreateFolder, &vRefNum, &dirID) == noErr &&
      FSMakeFSSpec(vRefNum, dirID, kNoName, &apps) == noErr)
    chooser.SetDefaultLocation(apps);
  // Each folder Launch Services lists as holding applications is added as a place in the chooser.
  for (const std::string& folder : LSApplicationFolders()) chooser.AddPlace(folder);
  chooser.SetObjectFilterProc(ClassicAppFilterProc);
  const OSType types[] = {'APPL', 'adrp'};
  FSSpec app{};
  if (!chooser.AskChooseOneFile(LFileTypeList(2, types), app)) return 0;
  // A package comes back as its folder's ID; name the folder itself.
  if (app.name[0] == 0) {
    // A package's ID comes back as parID, so an empty name yields the folder's own spec; a failure
    // here throws.
    OSErr err = FSMakeFSSpec(app.vRefNum, app.parID, kNoName, &app);
    if (err != noErr) Throw_(err);
  }
  chosen = app;
  return 1;
}

long ChooseFolder(FSSpec& chosen, unsigned char*, FSSpec& defaultLocation) {
  try {
    StCurResFile appResources{ApplicationResFile()};
    LFileChooser chooser;
    SetMessage(chooser, kFolderMessage);
    chooser.SetDefaultLocation(defaultLocation);
    // Cancelling answers 0; only an exception falls back to the default folder.
    return chooser.AskChooseFolder(chosen) ? 1 : 0;
  } catch (...) {
    // A chooser that fails still leaves the user a folder to write into.
    return Get_Default_Dir(&chosen) ? 1 : 0;
  }
}

long ChooseTempFolder(FSSpec& chosen, unsigned char*, FSSpec& defaultLocation) {
  StCurResFile appResources{ApplicationResFile()};
  FSSpec temp{};
  {
    // Scoped so that the preferences object is gone before the chooser opens.
    CPreferences prefs(PREFS_FILE_NAME, 0);
    temp = PREF_SETTING::kTempFolder.get(PREF_ALL::kSetting.in(prefs.PrefAll()));
  }
  LFileChooser chooser;
  SetMessage(chooser, kFolderMessage);
  chooser.SetDefaultLocation(defaultLocation);
  // The filter receives &temp as userData, hiding the current temporary folder as well as network
  // folders.
  chooser.SetObjectFilterProc(TempParentFilter, &temp);
  FSSpec folder{};
  if (!chooser.AskChooseFolder(folder)) return 0;
  bool network = false;
  // A folder that fails check_permission or lies on a network volume is refused with the alert and
  // counts as no choice; a volume that cannot be asked passes.
  if (!check_permission(&folder, 0) || (OnNetwork(folder.vRefNum, &network) && network)) {
    Show_Error(kAlertLayout, nullptr, kErrorList, kNotATempFolder, 0, 1, nullptr, 0);
    return 0;
  }
  chosen = folder;
  return 1;
}

}  // namespace CWXUtility

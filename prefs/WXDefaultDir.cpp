/*
 * Finds or creates the folders the program works in: an output folder inside "My Pictures" in the
 * Pictures folder, and a temporary folder under a named folder in the user's Preferences folder
 * or, failing that, in the user's temporary folder. Each step looks a name up with FSMakeFSSpec
 * and creates a folder only when that reports fnfErr, so repeated calls reuse what is already
 * there. The unsigned char functions return 1 with their outputs filled, or 0 with the outputs
 * left as they were. Default_Dir_Path builds the same output location as a path without touching
 * the disk.
 */
#include "prefs/WXDefaultDir.h"

#include <cstring>
#include <initializer_list>

#include "prefs/PrefFile.h"
#include "toolbox/Files.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/Folders.h"
#include "toolbox/MacErrors.h"

namespace CWXUtility {

namespace {

// Pascal strings: the leading byte is the count of characters that follow, and Default_Dir_Path
// reads each name through that byte.
const unsigned char kMyPictures[] = "\x0b" "My Pictures";
const unsigned char kOutputFolder[] = "\x07" "Wendrix";
const unsigned char kTempParent[] = "\x12" "Dremlo Wendrix 5.0";

}  // namespace

bool SameSpec(const FSSpec& a, const FSSpec& b) {
  // The length byte is compared too, so names of different lengths differ at the first byte; the
  // comparison is byte for byte, so names that differ only in case count as different.
  return a.vRefNum == b.vRefNum && a.parID == b.parID && std::memcmp(a.name, b.name, size_t(a.name[0]) + 1) == 0;
}

OSErr MakeFolderIn(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, FSSpec* spec) {
  OSErr err = FSMakeFSSpec(vRefNum, dirID, name, spec);
  // Only fnfErr leads to creation; noErr means the name is already taken and the spec is returned
  // as found, and any other error is passed back unchanged.
  if (err == fnfErr) {
    SInt32 created = 0;
    // On fnfErr the spec filled by FSMakeFSSpec still names the missing item, so it serves as the
    // target of the create; the new folder's ID in `created` is not passed on.
    err = FSpDirCreate(spec, smSystemScript, &created);
  }
  return err;
}

OSErr DirectoryOf(const FSSpec& spec, SInt32* dirID) {
  Boolean isDirectory = false;
  OSErr err = FSpGetDirectoryID(&spec, dirID, &isDirectory);
  // Without this a file at the spec would yield an ID that is not a folder, and MakeFolderInside
  // would go on to create inside it.
  if (err == noErr && !isDirectory) err = dirNFErr;
  return err;
}

OSErr MakeFolderInside(const FSSpec& parent, ConstStr255Param name, FSSpec* spec) {
  SInt32 parentID = 0;
  OSErr err = DirectoryOf(parent, &parentID);
  return err != noErr ? err : MakeFolderIn(parent.vRefNum, parentID, name, spec);
}

namespace {

// Made when missing, as the preferences store makes it: a fresh account has none.
OSErr TempParentInPreferences(FSSpec* base) {
  SInt16 vRef = 0;
  SInt32 prefsID = 0;
  // kCreateFolder makes the Preferences folder first when the account has none.
  const OSErr err = FindFolder(kUserDomain, kPreferencesFolderType, kCreateFolder, &vRef, &prefsID);
  return err != noErr ? err : MakeFolderIn(vRef, prefsID, kTempParent, base);
}

// Tells whether the Preferences folder itself can be found or made, apart from the program's own
// folder inside it.
bool PreferencesFolderServes() {
  SInt16 vRef = 0;
  SInt32 prefsID = 0;
  return FindFolder(kUserDomain, kPreferencesFolderType, kCreateFolder, &vRef, &prefsID) == noErr;
}

// The program's own temporary folder, for a Preferences folder that cannot serve.
OSErr TempParentOfProgram(FSSpec* base) {
  SInt16 vRef = 0;
  SInt32 dirID = 0;
  const OSErr err = FindFolder(kUserDomain, kTemporaryFolderType, kCreateFolder, &vRef, &dirID);
  // A null name makes the spec stand for the folder (vRef, dirID) itself, so MakeFolderInside can
  // take its ID.
  return err != noErr ? err : FSMakeFSSpec(vRef, dirID, nullptr, base);
}

}  // namespace

unsigned char Create_Default_Dir() {
  FSSpec folder{};
  // The spec is thrown away; the call is made for the folders it creates and for its 1 or 0.
  return Get_Default_Dir(&folder);
}

unsigned char Get_Default_Dir(FSSpec* folder) {
  SInt16 vRef = 0;
  SInt32 picturesID = 0;
  // Any failing step returns 0 and leaves *folder untouched.
  if (FindFolder(kOnSystemDisk, kPictureDocumentsFolderType, kCreateFolder, &vRef, &picturesID) != noErr) return 0;
  FSSpec myPictures{};
  if (MakeFolderIn(vRef, picturesID, kMyPictures, &myPictures) != noErr) return 0;
  FSSpec output{};
  if (MakeFolderInside(myPictures, kOutputFolder, &output) != noErr) return 0;
  *folder = output;
  return 1;
}

std::string Default_Dir_Path() {
  // Builds a std::string from the characters after the length byte, taking as many as that byte
  // says.
  auto named = [](const unsigned char* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); };
  return FolderPathOf(kOnSystemDisk, kPictureDocumentsFolderType) + "/" + named(kMyPictures) + "/" + named(kOutputFolder);
}

unsigned char Get_Default_TempDir(FSSpec* tempFolder, FSSpec* parent) {
  // The Preferences location is tried first; the first place that yields both folders fills both
  // outputs.
  for (OSErr (*place)(FSSpec*) : {&TempParentInPreferences, &TempParentOfProgram}) {
    FSSpec base{}, temp{};
    OSErr err = place(&base);
    if (err == noErr) err = MakeFolderInside(base, kTempFolder, &temp);
    if (err == noErr) {
      *parent = base;
      *tempFolder = temp;
      return 1;
    }
    // Only a Preferences folder that cannot serve (not a folder, not ours to write) sends the
    // run elsewhere; anything else in the way (a file at the folder's path) is a fault to report.
    if (place == &TempParentInPreferences && !PFIsPermissionError(err) && PreferencesFolderServes()) return 0;
  }
  return 0;
}

}  // namespace CWXUtility

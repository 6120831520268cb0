// The default output folder "Wendrix" and the default place of the temporary folder, and
// the folder steps they share with the temporary folder's upkeep.
#pragma once

#include <string>

#include "toolbox/MacTypes.h"

namespace CWXUtility {

constexpr unsigned char kTempFolder[] = "\x08" "WX50Temp";

// "My Pictures" in the user's Pictures folder, and "Wendrix" inside it, created where missing.
unsigned char Create_Default_Dir();
unsigned char Get_Default_Dir(FSSpec* folder);
// Where "Wendrix" is or would be, made or not.
std::string Default_Dir_Path();

// "Dremlo Wendrix 5.0" in the user's Preferences folder and "WX50Temp" inside it, created
// where missing; where the Preferences folder cannot hold them (the user may not write it, a
// file stands in the way), "WX50Temp" in the program's temporary folder. Stores nothing.
unsigned char Get_Default_TempDir(FSSpec* tempFolder, FSSpec* parent);

// Whether both name the same item.
bool SameSpec(const FSSpec& a, const FSSpec& b);

// `name` inside the folder (vRefNum, dirID), created when missing.
OSErr MakeFolderIn(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, FSSpec* spec);
// The folder ID of `spec`; dirNFErr when it is a file.
OSErr DirectoryOf(const FSSpec& spec, SInt32* dirID);
// `name` inside the folder `parent`, created when missing.
OSErr MakeFolderInside(const FSSpec& parent, ConstStr255Param name, FSSpec* spec);

}  // namespace CWXUtility

/*
 * Builds the chooser's view of the file system. NavListFolder lists a folder's entries that do not
 * start with a dot, as NavItems made by NavMakeItem. They are sorted folders first, then by shown
 * name without regard to case. NavFilterShows hands each item to the client's filter, wrapped in a
 * typeFSS descriptor, and NavGetItemSpec reads such a descriptor back into an FSSpec. A package is
 * a folder holding a Contents/Info.plist file; when packages are supported it is offered as an
 * item, typed from its bundle.
 */
#include "navigation/Navigation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "corefoundation/CFBundle.h"
#include "corefoundation/CFURL.h"
#include "appservices/DesktopApps.h"
#include "toolbox/RecordAccess.h"

namespace fs = std::filesystem;

namespace {

bool IsPackage(const std::string& path) {
  std::error_code ec;
  // The error_code overload makes an unreadable path give false instead of throwing.
  return fs::is_regular_file(fs::path(path) / "Contents" / "Info.plist", ec);
}

}  // namespace

OSType NavPackageType(const std::string& path) {
  // The last argument marks the URL as a directory.
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                         CFIndex(path.size()), true);
  CFBundleRef bundle = url ? CFBundleCreate(nullptr, url) : nullptr;
  // When there is no bundle or no package info, the type stays zero.
  UInt32 type = 0, creator = 0;
  if (bundle) CFBundleGetPackageInfo(bundle, &type, &creator);
  if (bundle) CFRelease(bundle);
  if (url) CFRelease(url);
  return type;
}

bool NavMakeItem(const std::string& path, bool packages, NavItem* item) {
  struct stat lst, st;
  // lstat describes the link itself and stat its target; a dangling link has target false but
  // still becomes an item.
  if (lstat(path.c_str(), &lst) != 0) return false;
  const bool link = S_ISLNK(lst.st_mode);
  const bool target = stat(path.c_str(), &st) == 0;
  NavItem made;
  made.path = path;
  made.shown = fs::path(path).filename().string();
  // An entry with no FSSpec is left out of the listing.
  if (FSpMakeFromPOSIXPath(path, &made.spec) != noErr) return false;
  if (!link && target && S_ISDIR(st.st_mode)) {
    const bool package = IsPackage(path);
    made.info.isFolder = true;
    // A package is browsed as a folder unless packages are supported; with packages off, folder is
    // true and package false.
    made.folder = !(package && packages);
    made.package = package && packages;
    if (package) {
      made.info.fileAndFolder.folderInfo.frFlags = kIsAlias;
      made.type = NavPackageType(path);
    }
  } else {
    // Plain files, links and dangling links all take the Finder info of the entry itself first.
    FSpGetFInfo(&made.spec, &made.info.fileAndFolder.fileInfo.finderInfo);
    made.type = made.info.fileAndFolder.fileInfo.finderInfo.fdType;
    // An alias counts by its target, as a folder when it leads to one.
    if (link && target) {
      // A link to a package does not count as a folder when packages are supported.
      made.folder = S_ISDIR(st.st_mode) && !(packages && IsPackage(path));
      FSSpec resolved{};
      FInfo targetInfo{};
      // canonical follows the whole chain of links, and only a target that is not a folder gives
      // its type.
      if (!S_ISDIR(st.st_mode) && FSpMakeFromPOSIXPath(fs::canonical(path).string(), &resolved) == noErr &&
          FSpGetFInfo(&resolved, &targetInfo) == noErr)
        made.type = targetInfo.fdType;
    }
    DesktopAppKeys keys;
    // A .desktop entry is shown by the name it declares, when that name is not empty.
    if (made.shown.ends_with(".desktop") && DesktopAppReadKeys(path, &keys) && !keys.name.empty())
      made.shown = keys.name;
  }
  *item = made;
  return true;
}

std::vector<NavItem> NavListFolder(const std::string& folder, bool packages) {
  std::vector<NavItem> items;
  std::error_code ec;
  // Iteration stops at the first error and keeps the items gathered so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    NavItem item;
    if (!name.starts_with(".") && NavMakeItem(it->path().string(), packages, &item)) items.push_back(item);
  }
  std::sort(items.begin(), items.end(), [](const NavItem& a, const NavItem& b) {
    // Folders sort before everything else.
    if (a.folder != b.folder) return a.folder;
    // Bytes are compared lowercased, so "apple" sorts before "Banana".
    return std::lexicographical_compare(a.shown.begin(), a.shown.end(), b.shown.begin(), b.shown.end(),
                                        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
  });
  return items;
}

bool NavFilterShows(const NavItem& item, NavObjectFilterProcPtr filter, void* userData) {
  // With no filter every item is shown.
  if (!filter) return true;
  UInt8 bytes[kFSSpecRecordSize];
  RecordBytes(bytes, sizeof bytes).setFSSpec(0, item.spec);
  AEDesc desc;
  AEInitializeDesc(&desc);
  // If the descriptor cannot be made, the item is shown rather than hidden.
  if (AECreateDesc(typeFSS, bytes, sizeof bytes, &desc) != noErr) return true;
  // The filter gets a copy, so it cannot change the item's own info.
  NavFileOrFolderInfo info = item.info;
  const bool shown = filter(&desc, &info, userData, kNavFilteringBrowserList);
  AEDisposeDesc(&desc);
  return shown;
}

OSErr NavGetItemSpec(const AEDesc* item, FSSpec* spec) {
  // Only a typeFSS descriptor of exactly the record's size is read; anything else gives paramErr.
  if (!item || item->descriptorType != typeFSS || AEGetDescDataSize(item) != Size(kFSSpecRecordSize)) return paramErr;
  UInt8 bytes[kFSSpecRecordSize];
  OSErr err = AEGetDescData(item, bytes, sizeof bytes);
  if (err == noErr) *spec = RecordBytes(bytes, sizeof bytes).fsspec(0);
  return err;
}

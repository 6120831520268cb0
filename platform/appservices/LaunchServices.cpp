#include "appservices/LaunchServices.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "appservices/DesktopApps.h"
#include "corefoundation/CFBundle.h"
#include "toolbox/FilePaths.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"
#include "toolbox/ProgramFiles.h"

namespace {

constexpr char kMailtoHandlers[] = "x-scheme-handler/mailto";

CFURLRef FileURL(const std::string& path, bool folder) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                 static_cast<CFIndex>(path.size()), folder);
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CFBundleRef BundleAt(const std::string& folder) {
  CFURLRef url = FileURL(folder, true);
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  return bundle;
}

// The package type and signature of a bundle folder ('????' when it has none).
void BundleCodes(const std::string& folder, OSType* type, OSType* creator) {
  CFBundleRef bundle = BundleAt(folder);
  UInt32 t = '????', c = '????';
  CFBundleGetPackageInfo(bundle, &t, &c);
  *type = t;
  *creator = c;
  CFRelease(bundle);
}

FInfo FinderInfoOf(const std::string& path) {
  uint8_t bytes[kFinderInfoSize];
  FpGetFinderInfo(path, bytes);
  FInfo info{};
  FpFInfoFromBytes(bytes, &info);
  return info;
}

// The creator an application at `path` carries, or 0.
OSType CreatorOf(const std::string& path) {
  if (EndsWith(path, ".desktop")) {
    DesktopAppKeys keys;
    if (DesktopAppReadKeys(path, &keys) && keys.creator) return keys.creator;
  } else if (IsFolder(path)) {
    OSType type, creator;
    BundleCodes(path, &type, &creator);
    if (type == 'APPL' && creator != '????') return creator;
    return 0;
  }
  return FinderInfoOf(path).fdCreator;
}

std::vector<std::string> SortedEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && !EndsWith(name, "mimeapps.list")) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string FindByCreator(OSType creator) {
  for (const std::string& folder : LSApplicationFolders())
    for (const std::string& name : SortedEntries(folder)) {
      const std::string path = FpJoin(folder, name);
      bool native = false;
      if (LSPathIsApplication(path, &native) && CreatorOf(path) == creator) return path;
    }
  if (creator == 'emal') return DesktopAppDefaultForType(kMailtoHandlers);
  return std::string();
}

std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return std::string();
  return name.substr(dot + 1);
}

}  // namespace

std::vector<std::string> LSApplicationFolders() {
  std::vector<std::string> folders{FolderDataHome() + "/applications"};
  for (const std::string& data : FolderDataDirs())
    if (std::find(folders.begin(), folders.end(), data + "/applications") == folders.end())
      folders.push_back(data + "/applications");
  return folders;
}

OSStatus LSInit(LSInitializeFlags) { return noErr; }

std::string LSBundleExecutable(const std::string& folder) {
  CFBundleRef bundle = BundleAt(folder);
  auto name = static_cast<CFStringRef>(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleExecutable")));
  char buffer[256];
  std::string executable;
  if (name && CFGetTypeID(name) == CFStringGetTypeID() && CFStringGetCString(name, buffer, sizeof buffer, kCFStringEncodingUTF8) &&
      *buffer && std::string(buffer).find('/') == std::string::npos)
    executable = folder + "/Contents/MacOS/" + buffer;
  CFRelease(bundle);
  return executable;
}

OSStatus LSTerm() { return noErr; }

bool LSPathIsApplication(const std::string& path, bool* native) {
  *native = false;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    OSType type, creator;
    BundleCodes(path, &type, &creator);
    if (type != 'APPL') return false;
    const std::string executable = LSBundleExecutable(path);
    *native = !executable.empty() && FpIsProgramFile(executable);
    return true;
  }
  if (!S_ISREG(st.st_mode)) return false;
  if (EndsWith(path, ".desktop")) {
    DesktopAppKeys keys;
    if (!DesktopAppReadKeys(path, &keys) || keys.type != "Application") return false;
    *native = DesktopAppCanLaunch(path);
    return true;
  }
  if (FinderInfoOf(path).fdType == 'APPL') {
    *native = access(path.c_str(), X_OK) == 0;
    return true;
  }
  *native = FpIsProgramFile(path);
  return *native;
}

bool LSPathIsOffered(const std::string& path) { return !EndsWith(path, ".desktop") || DesktopAppIsShown(path); }

OSStatus LSCopyItemInfoForRef(const FSRef* item, LSRequestedInfo whichInfo, LSItemInfoRecord* info) {
  if (!item || !info) return paramErr;
  char buffer[4096];
  OSStatus err = FSRefMakePath(item, reinterpret_cast<UInt8*>(buffer), sizeof buffer);
  if (err != noErr) return err;
  const std::string path = buffer;
  struct stat lst;
  if (lstat(path.c_str(), &lst) != 0) return fnfErr;
  *info = LSItemInfoRecord{};
  const std::string name = FpLastElement(path);
  LSItemInfoFlags flags = 0;
  if (!name.empty() && name[0] == '.') flags |= kLSItemInfoIsInvisible;
  bool native = false;
  if (S_ISLNK(lst.st_mode)) {
    flags |= kLSItemInfoIsAliasFile | kLSItemInfoIsSymlink | kLSItemInfoIsPlainFile;
  } else if (S_ISDIR(lst.st_mode)) {
    flags |= kLSItemInfoIsContainer;
    if (LSPathIsApplication(path, &native)) flags |= kLSItemInfoIsPackage | kLSItemInfoIsApplication;
    OSType type, creator;
    BundleCodes(path, &type, &creator);
    if (flags & kLSItemInfoIsApplication) {
      info->filetype = type;
      info->creator = creator;
    }
  } else {
    flags |= kLSItemInfoIsPlainFile;
    const FInfo finder = FinderInfoOf(path);
    info->filetype = finder.fdType;
    info->creator = finder.fdCreator;
    if (LSPathIsApplication(path, &native)) {
      flags |= kLSItemInfoIsApplication;
      if (info->filetype == 0) info->filetype = 'APPL';
      if (const OSType creator = CreatorOf(path)) info->creator = creator;
    }
  }
  if (flags & kLSItemInfoIsApplication)
    flags |= native ? kLSItemInfoIsNativeApp | kLSItemInfoAppPrefersNative : kLSItemInfoAppPrefersClassic;
  info->flags = flags;
  const std::string extension = ExtensionOf(name);
  if ((whichInfo & kLSRequestExtension) && !extension.empty())
    info->extension = CFStringCreateWithCString(nullptr, extension.c_str(), kCFStringEncodingUTF8);
  return noErr;
}

OSStatus LSGetApplicationForInfo(OSType, OSType inCreator, CFStringRef inExtension, LSRolesMask, FSRef* outAppRef,
                                 CFURLRef* outAppURL) {
  if (outAppURL) *outAppURL = nullptr;
  std::string found;
  if (inCreator != 0 && inCreator != '????') {
    found = FindByCreator(inCreator);
  } else if (inExtension) {
    char extension[256];
    if (!CFStringGetCString(inExtension, extension, sizeof extension, kCFStringEncodingUTF8)) return paramErr;
    const std::string mimeType = DesktopMimeTypeForName(std::string("file.") + extension);
    if (!mimeType.empty()) found = DesktopAppDefaultForType(mimeType);
  } else {
    return paramErr;
  }
  if (found.empty()) return kLSApplicationNotFoundErr;
  if (outAppRef) {
    OSStatus err = FSPathMakeRef(reinterpret_cast<const UInt8*>(found.c_str()), outAppRef, nullptr);
    if (err != noErr) return err;
  }
  if (outAppURL) *outAppURL = FileURL(found, IsFolder(found));
  return noErr;
}

std::vector<std::string> LSApplicationsForURLScheme(const std::string& scheme) {
  return DesktopAppsForType("x-scheme-handler/" + scheme);
}

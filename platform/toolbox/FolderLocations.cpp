#include "toolbox/FolderLocations.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "toolbox/ConfigHome.h"
#include "toolbox/MacErrors.h"

namespace {

std::string gApplicationDirOverride;
std::string gInstallPrefixOverride;

// Where the user's and the system's folders are, read from the environment and the user's
// folder list in this one place.
struct Locations {
  std::string home;
  std::string config;    // XDG_CONFIG_HOME
  std::string data;      // XDG_DATA_HOME
  std::string temp;      // TMPDIR
  std::string cache;     // XDG_CACHE_HOME
  std::string runtime;   // XDG_RUNTIME_DIR: "" where it names no folder of this user
  std::string system;    // prefix of /usr/...: "" for the real system
};

std::string Env(const char* name) { return ConfigHomeVariable(name); }

std::string EnvOr(const char* name, const std::string& fallback) {
  std::string v = Env(name);
  return v.empty() ? fallback : v;
}

// The folder `name` (XDG_PICTURES_DIR, ...) that xdg-user-dirs wrote in `<config>/user-dirs.dirs`,
// or "". Its lines read NAME="$HOME/Folder" or NAME="/absolute/path"; with `root` set, an
// absolute path lies below the root as every other folder does.
std::string UserDirsFolder(const Locations& l, const std::string& name, const std::string& root) {
  std::ifstream in(l.config + "/user-dirs.dirs");
  std::string line, found;
  while (std::getline(in, line)) {
    if (line.compare(0, name.size() + 2, name + "=\"") != 0 || line.size() < name.size() + 3 || line.back() != '"') continue;
    std::string value;
    for (size_t i = name.size() + 2; i + 1 < line.size(); ++i) {
      if (line[i] == '\\' && i + 2 < line.size()) ++i;
      value += line[i];
    }
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
      found = l.home + value.substr(5);
    else if (!value.empty() && value[0] == '/')
      found = root + value;
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

Locations CurrentLocations() {
  Locations l;
  std::string root = Env("WENDRIX_ROOT");
  if (!root.empty()) {
    l.home = root;
    l.config = ConfigHomeFromEnvironment();
    l.data = root + "/.local/share";
    l.temp = root + "/tmp";
    l.cache = root + "/.cache";
    l.system = root;
  } else {
    l.home = EnvOr("HOME", "/");
    l.config = ConfigHomeFromEnvironment();
    l.data = EnvOr("XDG_DATA_HOME", l.home + "/.local/share");
    l.temp = EnvOr("TMPDIR", "/tmp");
    l.cache = EnvOr("XDG_CACHE_HOME", l.home + "/.cache");
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime.size() > 1 && runtime[0] == '/' && stat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == getuid())
      l.runtime = runtime;
  }
  return l;
}

// The user's folder `name` (XDG_PICTURES_DIR, ...) as the environment names it, else as the
// user's folder list does, else `fallback` in the home folder. Read only when asked for: the
// other folders are looked up hundreds of times in one export.
std::string UserFolder(const Locations& l, const char* name, const char* fallback) {
  std::string folder = l.system.empty() ? Env(name) : std::string();
  if (folder.empty()) folder = UserDirsFolder(l, name, l.system);
  return folder.empty() ? l.home + fallback : folder;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; the last folder gets `mode`.
bool MakeFolders(const std::string& path, mode_t mode) {
  if (IsDirectory(path)) return true;
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), 0755)) return false;
  return mkdir(path.c_str(), mode) == 0 || (errno == EEXIST && IsDirectory(path));
}

// The folder `folder`, made when missing, as a folder only this user holds: not a link,
// not another user's, mode 0700.
FolderProblem PrivateFolder(const std::string& folder) {
  MakeFolders(folder, 0700);
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0) return FolderDiagnose(folder);
  FolderProblem problem{folder, FolderFault::kNone};
  if (S_ISLNK(st.st_mode))
    problem.fault = FolderFault::kLink;
  else if (!S_ISDIR(st.st_mode))
    problem.fault = FolderFault::kNotAFolder;
  else if (st.st_uid != getuid())
    problem.fault = FolderFault::kOtherUser;
  else if ((st.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0)
    problem.fault = FolderFault::kNotAllowed;
  return problem;
}

// The temporary folder's name in the shared temporary folder, where anyone may have made it
// first; the user's cache holds the fallback no one else can.
std::string TempPlace(const Locations& l) { return l.temp + "/wendrix-" + std::to_string(getuid()); }
std::string TempFallback(const Locations& l) { return l.cache + "/wendrix"; }

// The private temporary folder (see FolderRuntimeDir); `problem` says why the last place failed.
std::string PrivateTempFolder(const Locations& l, FolderProblem* problem) {
  for (const std::string& place : {TempPlace(l), TempFallback(l)}) {
    *problem = PrivateFolder(place);
    if (problem->fault == FolderFault::kNone) return place;
  }
  return std::string();
}

bool IsUserDomain(SInt16 domain) { return domain == kUserDomain || domain == kOnSystemDisk || domain == kOnAppropriateDisk; }

// The folder for (domain, type), or "" for a type this platform does not have.
std::string FolderFor(SInt16 domain, OSType type, const Locations& l) {
  switch (type) {
    case kPreferencesFolderType:
      return l.config + "/wendrix";
    case kPictureDocumentsFolderType:
      return UserFolder(l, "XDG_PICTURES_DIR", "/Pictures");
    case kDocumentsFolderType:
      return UserFolder(l, "XDG_DOCUMENTS_DIR", "/Documents");
    case kTemporaryFolderType:
      return TempPlace(l);
    case kTrashFolderType:
      return l.data + "/Trash/files";
    case kApplicationSupportFolderType:
      return IsUserDomain(domain) ? l.data : l.system + "/usr/share";
    case kApplicationsFolderType:
      return domain == kUserDomain ? l.data + "/applications" : l.system + "/usr/share/applications";
    case kFrameworksFolderType:
      return l.system + "/usr/lib";
    case kColorSyncProfilesFolderType:
      if (domain == kUserDomain) return l.data + "/icc";
      if (domain == kLocalDomain) return l.system + "/usr/local/share/color/icc";
      return l.system + "/usr/share/color/icc";
    default:
      return std::string();
  }
}

}  // namespace

OSErr FindFolderPath(SInt16 vRefNum, OSType folderType, Boolean createFolder, std::string* path) {
  Locations l = CurrentLocations();
  // The temporary folder is private to the user, as the platform's is.
  if (folderType == kTemporaryFolderType) {
    if (!createFolder && !IsDirectory(TempPlace(l)) && !IsDirectory(TempFallback(l))) return fnfErr;
    FolderProblem problem;
    *path = PrivateTempFolder(l, &problem);
    if (!path->empty()) return noErr;
    return problem.fault == FolderFault::kNotAllowed || problem.fault == FolderFault::kReadOnly ? permErr : fnfErr;
  }
  std::string folder = FolderFor(vRefNum, folderType, l);
  if (folder.empty()) return fnfErr;
  if (!IsDirectory(folder)) {
    if (!createFolder) return fnfErr;
    if (!MakeFolders(folder, 0755)) return errno == ENOSPC ? dskFulErr : (errno == EACCES || errno == EROFS) ? permErr : fnfErr;
    if (folderType == kTrashFolderType) MakeFolders(l.data + "/Trash/info", 0700);
  }
  *path = folder;
  return noErr;
}

std::string FolderPathOf(SInt16 vRefNum, OSType folderType) { return FolderFor(vRefNum, folderType, CurrentLocations()); }

FolderProblem FolderDiagnose(const std::string& path) {
  // The deepest part of the path that is there.
  std::string at = path;
  struct stat st;
  while (lstat(at.c_str(), &st) != 0) {
    const size_t slash = at.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
      at.assign(1, '/');
      break;
    }
    at.resize(slash);
  }
  if (stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {at, FolderFault::kNotAFolder};
  struct statvfs sv;
  if (statvfs(at.c_str(), &sv) == 0 && (sv.f_flag & ST_RDONLY)) return {at, FolderFault::kReadOnly};
  if (access(at.c_str(), W_OK | X_OK) != 0) return {at, errno == EROFS ? FolderFault::kReadOnly : FolderFault::kNotAllowed};
  return {path, FolderFault::kNone};
}

const char* FolderFaultWords(FolderFault fault) {
  switch (fault) {
    case FolderFault::kReadOnly: return "it is read-only";
    case FolderFault::kNotAllowed: return "you may not write in it";
    case FolderFault::kNotAFolder: return "it is not a folder";
    case FolderFault::kOtherUser: return "it belongs to another user";
    case FolderFault::kLink: return "it is a link";
    case FolderFault::kNone: break;
  }
  return "nothing stands in the way";
}

std::string FolderRoot() { return CurrentLocations().home; }

// The running executable's folder.
static std::string ExecutableDir() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "/";
  std::string exe(buffer, static_cast<size_t>(n));
  size_t slash = exe.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : exe.substr(0, slash);
}

std::string FolderInstallPrefix() {
  if (!gInstallPrefixOverride.empty()) return gInstallPrefixOverride;
  std::string folder = ExecutableDir();
  size_t slash = folder.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

std::string FolderRuntimePath(const std::string& relative) {
  std::string prefix = FolderInstallPrefix();
  return prefix == "/" ? "/" + relative : prefix + "/" + relative;
}

std::string FolderProgramPath(const std::string& name) {
  return FolderRuntimePath(std::string(kRuntimeProgramDir) + "/" + name);
}

std::string FolderApplicationDir() {
  if (!gApplicationDirOverride.empty()) return gApplicationDirOverride;
  // A program that stands in no runtime tree (a test, a benchmark) keeps its own folder.
  std::string folder = FolderRuntimePath(kRuntimeApplicationDir);
  return IsDirectory(folder) ? folder : ExecutableDir();
}

void FolderSetApplicationDir(const std::string& path) { gApplicationDirOverride = path; }
void FolderSetInstallPrefix(const std::string& path) { gInstallPrefixOverride = path; }

std::string FolderRuntimeDir(std::string* error, FolderProblem* problem) {
  const Locations l = CurrentLocations();
  // Another user's folder, or a link to one, would let that user read or hold back our names.
  FolderProblem last;
  const std::string folder = l.runtime.empty() ? PrivateTempFolder(l, &last) : l.runtime + "/wendrix";
  if (!l.runtime.empty()) last = PrivateFolder(folder);
  if (last.fault == FolderFault::kNone) return folder;
  if (error) *error = "the folder " + last.path + " is unusable: " + FolderFaultWords(last.fault);
  if (problem) *problem = last;
  return std::string();
}

// The folders of a search-path variable (XDG_DATA_DIRS, ...), `fallback` when it is unset;
// below the root like every other folder.
static std::vector<std::string> SearchPath(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  const std::string list = value && *value ? value : fallback;
  const std::string prefix = FolderSystemPrefix();
  std::vector<std::string> folders;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string folder = list.substr(start, end - start);
    if (!folder.empty() && folder[0] == '/') folders.push_back(prefix + folder);
    start = end + 1;
  }
  return folders;
}

std::vector<std::string> FolderDataDirs() { return SearchPath("XDG_DATA_DIRS", "/usr/local/share:/usr/share"); }
std::vector<std::string> FolderConfigDirs() { return SearchPath("XDG_CONFIG_DIRS", "/etc/xdg"); }

std::string FolderEventDir() { return FolderRuntimeDir(nullptr); }

std::string FolderConfigHome() { return CurrentLocations().config; }
std::string FolderDataHome() { return CurrentLocations().data; }
std::string FolderSystemPrefix() { return CurrentLocations().system; }

std::string FolderMapOriginalPath(const std::string& path) {
  struct Original {
    std::string_view prefix;
    std::string (*folder)();
  };
  static const Original kOriginals[] = {
      {"/Tmp", FolderEventDir},
      {"/Library/Application Support", [] { return FolderFor(kLocalDomain, kApplicationSupportFolderType, CurrentLocations()); }},
  };
  for (const Original& o : kOriginals) {
    if (path.compare(0, o.prefix.size(), o.prefix) != 0) continue;
    if (path.size() != o.prefix.size() && path[o.prefix.size()] != '/') continue;
    // An unusable folder maps to nothing: the original path names nothing here.
    const std::string folder = o.folder();
    return folder.empty() ? path : folder + path.substr(o.prefix.size());
  }
  return path;
}

std::string FolderSupportPath() { return CurrentLocations().data + "/wendrix"; }

std::string FolderSupportDir() {
  std::string folder = FolderSupportPath();
  MakeFolders(folder, 0755);
  return folder;
}

std::vector<std::string> FolderColorProfileDirs() {
  Locations l = CurrentLocations();
  return {l.data + "/icc", l.home + "/.color/icc", l.system + "/usr/local/share/color/icc",
          l.system + "/usr/share/color/icc"};
}

#include "corefoundation/CFURL.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "corefoundation/cfObject.h"
#include "corefoundation/cfString.h"
#include "toolbox/FilePaths.h"
#include "toolbox/Folders.h"
#include "toolbox/MacErrors.h"

namespace {

struct cfURL : CFObject {
  cfURL(std::string p, bool dir) : CFObject(kCFTypeIDURL), path(std::move(p)), isDirectory(dir) {}
  ~cfURL() override { CFRelease(text); }
  bool Equal(const CFObject& other) const override {
    auto& o = static_cast<const cfURL&>(other);
    return path == o.path && isDirectory == o.isDirectory;
  }
  // Only the path is hashed: two URLs that differ only in isDirectory are unequal under Equal, yet
  // still hash alike as the contract allows.
  CFHashCode Hash() const override { return cfHashBytes(path.data(), path.size()); }
  const std::string path;
  const bool isDirectory;
  mutable CFStringRef text = nullptr;  // the "file://" form, made on first use
};

const cfURL* URL(CFURLRef url) { return cfCast<cfURL>(url, kCFTypeIDURL); }

bool IsDirectoryOnDisk(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An absolute path without "." and ".." steps or doubled and trailing slashes (kept as the
// user gave it otherwise: links are not resolved).
std::string Normalized(const std::string& path) {
  std::string out;
  size_t start = 0;
  // Splits on '/' and rebuilds step by step; `<=` lets the text after the last slash be read too.
  // Example "/a/./b//../c/": steps "", "a", ".", "b", "", "..", "c", "" give "/a", "/a/b", "/a",
  // "/a/c".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string step = path.substr(start, end - start);
    if (step == "..") {
      size_t slash = out.find_last_of('/');
      // A ".." with nothing left to drop leaves `out` empty, so "/.." ends as "/".
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (!step.empty() && step != ".") {
      out += '/';
      out += step;
    }
    start = end + 1;
  }
  // Nothing kept means the path named the root.
  return out.empty() ? "/" : out;
}

CFURLRef Make(const std::string& path, bool isDirectory) {
  // An empty path makes no URL; it is not taken as the working directory.
  if (path.empty()) return nullptr;
  std::string absolute = path;
  // A relative path is joined to the working directory, e.g. "x" in /home/u becomes "/home/u/x".
  if (absolute[0] != '/') {
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return nullptr;
    absolute = std::string(cwd) + "/" + absolute;
    free(cwd);
  }
  // The mapping sees the joined path before "." and ".." steps are removed.
  return cfRef<CFURLRef>(new cfURL(Normalized(FolderMapOriginalPath(absolute)), isDirectory));
}

}  // namespace

CFTypeID CFURLGetTypeID() { return kCFTypeIDURL; }

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer, CFIndex bufLen,
                                                 Boolean isDirectory) {
  if (!buffer || bufLen <= 0) return nullptr;
  std::string path(reinterpret_cast<const char*>(buffer), static_cast<size_t>(bufLen));
  // Cuts at the first NUL, so a buffer counted with its terminator works: "abc\0" with bufLen 4
  // gives "abc". A leading NUL leaves "", which Make refuses.
  if (path.find('\0') != std::string::npos) path.erase(path.find('\0'));
  return Make(path, isDirectory);
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef urlString, CFURLRef) {
  const std::string* text = cfUTF8(urlString);
  std::string path;
  if (!text || !FpPathFromFileURL(*text, &path)) return nullptr;
  // The directory flag comes from the trailing slash of the decoded path, before normalizing
  // removes it.
  return Make(path, path.back() == '/');
}

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const FSRef* ref) {
  char path[4096];
  if (!ref || FSRefMakePath(ref, reinterpret_cast<UInt8*>(path), sizeof path) != noErr) return nullptr;
  // Whether it is a directory is asked of the disk at the moment the URL is made.
  return Make(path, IsDirectoryOnDisk(path));
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef component,
                                               Boolean isDirectory) {
  const cfURL* u = URL(url);
  const std::string* step = cfUTF8(component);
  if (!u || !step) return nullptr;
  return Make(FpJoin(u->path, *step), isDirectory);
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url) {
  const cfURL* u = URL(url);
  if (!u) return nullptr;
  // The root's parent is the root itself; the result always counts as a directory.
  return Make(u->path == "/" ? "/" : FpParent(u->path), true);
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen) {
  const cfURL* u = URL(url);
  // Needs room for the NUL: a 5-byte path needs maxBufLen of at least 6.
  if (!u || !buffer || maxBufLen <= 0 || static_cast<CFIndex>(u->path.size()) >= maxBufLen) return false;
  std::memcpy(buffer, u->path.c_str(), u->path.size() + 1);
  return true;
}

Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref) {
  const cfURL* u = URL(url);
  return u && ref && FSPathMakeRef(reinterpret_cast<const UInt8*>(u->path.c_str()), ref, nullptr) == noErr;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle) {
  const cfURL* u = URL(url);
  // Only POSIX paths are given; any other style returns null.
  if (!u || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(u->path.data()),
                                 static_cast<CFIndex>(u->path.size()), kCFStringEncodingUTF8, false);
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url) {
  const cfURL* u = URL(url);
  if (!u) return nullptr;
  // The root has no last element, so it gives "/".
  const std::string last = u->path == "/" ? "/" : FpLastElement(u->path);
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(last.data()), static_cast<CFIndex>(last.size()),
                                 kCFStringEncodingUTF8, false);
}

CFStringRef CFURLGetString(CFURLRef url) {
  const cfURL* u = URL(url);
  if (!u) return nullptr;
  if (!u->text) {
    std::string text = FpFileURL(u->path);
    // Directories end in '/', e.g. directory "/a/b" gives text ending "/a/b/".
    if (u->isDirectory && text.back() != '/') text += '/';
    // Made once and kept in the object; callers get the same string each time and the object's
    // destructor releases it.
    u->text = cfMakeString(text);
  }
  return u->text;
}

Boolean CFURLHasDirectoryPath(CFURLRef url) {
  const cfURL* u = URL(url);
  return u && u->isDirectory;
}

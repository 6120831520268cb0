/*
 * Keeps a process-wide map from help-book name to folder path. AHRegisterHelpBook adds the folder
 * under its own name and under each CFBundleHelpBookName it finds. AHGotoPage looks the book up,
 * rejects page paths that could leave the folder, checks that the file exists, and hands its file
 * URL to the opener. A later registration under the same name replaces the earlier one.
 */
#include "appservices/AppleHelp.h"

#include <sys/stat.h>

#include <dirent.h>

#include <map>
#include <vector>

#include "appservices/Openers.h"
#include "corefoundation/CoreFoundation.h"

#include "toolbox/FilePaths.h"
#include "toolbox/MacErrors.h"

namespace {

std::map<std::string, std::string>& Books() {
  static std::map<std::string, std::string> books;
  return books;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A page path relative to its book that cannot climb out of it.
bool StaysInside(const std::string& page) {
  if (page.empty() || page[0] == '/') return false;
  size_t start = 0;
  while (start <= page.size()) {
    size_t end = page.find('/', start);
    if (end == std::string::npos) end = page.size();
    if (page.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

// The UTF-8 text of `value` when it is a string.
bool TextOf(CFTypeRef value, std::string* text) {
  // A string whose UTF-8 form does not fit in 1023 bytes makes CFStringGetCString fail, so it is
  // treated as no text.
  char buffer[1024];
  if (!value || CFGetTypeID(value) != CFStringGetTypeID() ||
      !CFStringGetCString(static_cast<CFStringRef>(value), buffer, sizeof buffer, kCFStringEncodingUTF8))
    return false;
  *text = buffer;
  return true;
}

// Every name the book goes by: CFBundleHelpBookName of its Info.plist and of each
// localization's InfoPlist.strings.
std::vector<std::string> HelpBookNames(const std::string& folder) {
  std::vector<std::string> names;
  std::vector<std::string> files{folder + "/Contents/Info.plist"};
  const std::string resources = folder + "/Contents/Resources";
  if (DIR* dir = opendir(resources.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // The length test needs more than six characters, so an entry named just ".lproj" is
      // skipped.
      if (name.size() > 6 && name.compare(name.size() - 6, 6, ".lproj") == 0)
        files.push_back(resources + "/" + name + "/InfoPlist.strings");
    }
    closedir(dir);
  }
  for (const std::string& file : files) {
    CFDictionaryRef dict = CFPropertyListCreateDictionaryFromFile(file);
    std::string name;
    if (TextOf(CFDictionaryGetValue(dict, CFSTR("CFBundleHelpBookName")), &name) && !name.empty()) names.push_back(name);
    CFRelease(dict);
  }
  return names;
}

}  // namespace

void AHForgetHelpBooks() { Books().clear(); }

OSStatus AHRegisterHelpBook(const FSRef* bookFolder) {
  if (!bookFolder) return paramErr;
  char path[4096];
  // Both a path that cannot be built and a path that is not a directory give fnfErr.
  if (FSRefMakePath(bookFolder, reinterpret_cast<UInt8*>(path), sizeof path) != noErr) return fnfErr;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return fnfErr;
  // The folder's last path element is registered first, so a book name read from a plist that
  // matches it points to the same folder anyway.
  Books()[FpLastElement(path)] = path;
  for (const std::string& name : HelpBookNames(path)) Books()[name] = path;
  return noErr;
}

std::string AHPageURL(const std::string& file, const char* anchor) {
  std::string url = FpFileURL(file);
  if (anchor && *anchor) url += std::string("#") + anchor;
  return url;
}

OSStatus AHGotoPage(const char* bookName, const char* path, const char* anchor) {
  if (!bookName) return paramErr;
  auto book = Books().find(bookName);
  if (book == Books().end()) return kAHInternalErrNoBook;
  const std::string page = (path && *path) ? std::string(path) : std::string("index.html");
  if (!StaysInside(page)) return paramErr;
  const std::string file = FpJoin(book->second, page);
  // Only a regular file passes; a directory or missing page gives fnfErr before anything is
  // started.
  if (!IsFile(file)) return fnfErr;

  // The opener is started without waiting, so noErr means only that the page was found, not that
  // it opened.
  OpenerStart(OpenerKind::kPage, AHPageURL(file, anchor), file);
  return noErr;
}

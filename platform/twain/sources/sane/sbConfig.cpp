/*
 * Builds the bridge's private SANE configuration folder and reads and writes its sources.conf
 * table. sbPrepareSaneConfig creates the folder and writes a dll.conf that copies the backends of
 * the folders SANE reads after it, plus the test backend. It also writes test.conf and
 * sources.conf when they are missing, and answers a SANE_CONFIG_DIR value with the folder in
 * front. The sources.conf lines have the form key=value: they are read by sbSourcesValue and
 * sbNamedDevices, and sbRememberProductName appends new ones.
 */
#include "sbConfig.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "toolbox/ConfigHome.h"
#include "toolbox/FolderList.h"

namespace fs = std::filesystem;

namespace {

// Where SANE looks when SANE_CONFIG_DIR is unset or ends with ':', in this order.
constexpr const char* kSaneDefaultFolders[] = {".", "/etc/sane.d"};

// An existing file is never overwritten. Filesystem errors are kept in `ec` and ignored, and a
// file that cannot be opened is simply not written.
void sbWriteIfMissing(const fs::path& path, const char* text) {
  std::error_code ec;
  if (fs::exists(path, ec)) return;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream(path) << text;
}

std::string sbFileText(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folders SANE reads after ours, as SANE_CONFIG_DIR names them.
std::vector<fs::path> sbOtherFolders(const fs::path& ours) {
  const char* env = std::getenv("SANE_CONFIG_DIR");
  // An unset variable becomes ":", and the trailing-colon check below turns that into SANE's
  // default folders.
  std::string list = env ? env : ":";
  std::vector<fs::path> folders;
  for (const std::string& folder : FolderListItems(list)) folders.emplace_back(folder);
  // A list that is empty or ends in ':' gets SANE's defaults appended after its own items. A list
  // without the trailing colon gets none.
  if (list.empty() || list.back() == ':') folders.insert(folders.end(), std::begin(kSaneDefaultFolders), std::end(kSaneDefaultFolders));
  std::error_code ec;
  // Our folder is removed by file identity, not by spelling, so dll.conf never copies itself. On
  // error, equivalent answers false and the folder stays in the list.
  std::erase_if(folders, [&](const fs::path& f) { return fs::equivalent(f, ours, ec); });
  return folders;
}

// SANE takes the first dll.conf and the first dll.d it finds along its folders; ours must
// name what theirs do, or a dll.d of ours would hide the system's drivers.
std::string sbBackendList(const std::vector<fs::path>& folders) {
  std::string list;
  std::error_code ec;
  for (const fs::path& f : folders) {
    if (fs::is_regular_file(f / "dll.conf", ec)) {
      list += sbFileText(f / "dll.conf");
      // The newline keeps the first backend of the next file off the last line of this one.
      if (!list.empty() && list.back() != '\n') list += '\n';
      break;
    }
  }
  for (const fs::path& f : folders) {
    if (!fs::is_directory(f / "dll.d", ec)) continue;
    std::vector<fs::path> entries;
    // Iteration stops at the first error. The entries are sorted so that the joined text does not
    // depend on directory order.
    for (fs::directory_iterator it(f / "dll.d", ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.' || name.back() == '~') continue;
      entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::path& e : entries) {
      list += sbFileText(e);
      if (!list.empty() && list.back() != '\n') list += '\n';
    }
    // Only the first folder that has a dll.d counts, even when every one of its entries was
    // skipped.
    break;
  }
  // The test backend is appended every time, even when a copied file already names it.
  return list + "test\n";
}

}  // namespace

std::string sbConfigFolder() {
  // An empty WX_SANE_CONFIG counts as unset.
  if (const char* env = std::getenv("WX_SANE_CONFIG"); env && *env) return env;
  return ConfigHomeFromEnvironment() + "/wendrix/sane";
}

void sbPrepareProductNames() { sbWriteIfMissing(fs::path(sbConfigFolder()) / "sources.conf", "test:0=Dremlo Model A\n"); }

std::string sbPrepareSaneConfig() {
  fs::path folder = sbConfigFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Earlier versions enabled the test device through a dll.d of their own.
  fs::remove(folder / "dll.d" / "wendrix", ec);
  fs::remove(folder / "dll.d", ec);
  const std::string backends = sbBackendList(sbOtherFolders(folder));
  // The file is rewritten only when its text differs. An unreadable file reads as "" and so is
  // rewritten.
  if (sbFileText(folder / "dll.conf") != backends) std::ofstream(folder / "dll.conf") << backends;
  sbWriteIfMissing(folder / "test.conf", "number_of_devices 1\ntest-picture \"Color pattern\"\n");
  sbPrepareProductNames();
  const char* existing = std::getenv("SANE_CONFIG_DIR");
  // With SANE_CONFIG_DIR unset the answer is "folder:", whose trailing colon makes SANE read its
  // default folders after ours. With "/x" set, the answer is "folder:/x".
  return folder.string() + ":" + (existing ? existing : "");
}

// The value of the first "<key>=value" line of sources.conf, or `fallback`.
static std::string sbSourcesValue(const std::string& key, const std::string& fallback) {
  std::ifstream in(fs::path(sbConfigFolder()) / "sources.conf");
  std::string line;
  while (std::getline(in, line)) {
    // The size check guarantees that the character after the key exists, so "key=" answers "". For
    // example, the key "a:1 documents" with the line "a:1 documents=ADF" answers "ADF".
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
      return line.substr(key.size() + 1);
  }
  return fallback;
}

std::string sbDocumentSource(const std::string& device) { return sbSourcesValue(device + " documents", ""); }

std::vector<std::pair<std::string, std::string>> sbNamedDevices() {
  std::vector<std::pair<std::string, std::string>> named;
  std::ifstream in(fs::path(sbConfigFolder()) / "sources.conf");
  std::string line;
  while (std::getline(in, line)) {
    const size_t equal = line.find('=');
    // Lines that start with '=', have no '=', or have a space before the '=' are skipped, so
    // "device documents=" lines are not taken as names. A value may hold spaces or more '=' signs,
    // and duplicate keys are kept.
    if (equal == 0 || equal == std::string::npos || line.find(' ') < equal) continue;
    named.emplace_back(line.substr(0, equal), line.substr(equal + 1));
  }
  return named;
}

void sbRememberProductName(const std::string& device, const std::string& name) {
  // The line is appended, so a device can gain duplicate lines, and the earlier line is the one
  // matched first. A failed write is silent.
  std::ofstream(fs::path(sbConfigFolder()) / "sources.conf", std::ios::app) << device << '=' << name << '\n';
}

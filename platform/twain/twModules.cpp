/*
 * Finds and loads TWAIN source modules: the runtime folder first, then the folders the environment
 * variable lists, each folder's .so files in sorted order. A module is kept only when it exports
 * both the list and entry symbols; the search symbol may be absent. Paths already loaded are
 * skipped, so calling again only appends new modules.
 */
#include "twain/twModules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "toolbox/FolderList.h"
#include "toolbox/FolderLocations.h"

namespace fs = std::filesystem;

std::vector<std::string> twModuleFolders() {
  std::vector<std::string> folders{FolderRuntimePath(kRuntimeTwainDir)};
  if (const char* env = std::getenv(TWAIN_SOURCE_PATH_ENV)) {
    for (std::string& folder : FolderListItems(env)) folders.push_back(std::move(folder));
  }
  return folders;
}

static std::vector<std::string> twModuleFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // Errors end a folder's listing quietly: a missing folder gives no files.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".so" && it->is_regular_file(ec)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void twLoadModules(std::vector<TwModule>& modules) {
  for (const std::string& folder : twModuleFolders()) {
    for (const std::string& file : twModuleFiles(folder)) {
      std::error_code ec;
      // Canonical, so one file reached by two paths loads once.
      std::string path = fs::weakly_canonical(file, ec).string();
      if (ec) continue;
      bool known = std::any_of(modules.begin(), modules.end(), [&](const TwModule& m) { return m.path == path; });
      if (known) continue;
      // RTLD_LOCAL keeps a module's symbols out of later modules' lookups.
      void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!library) continue;
      auto list = reinterpret_cast<TwainSourceListProc>(dlsym(library, TWAIN_SOURCE_LIST_SYMBOL));
      auto entry = reinterpret_cast<TwainSourceEntryProc>(dlsym(library, TWAIN_SOURCE_ENTRY_SYMBOL));
      // Unloaded again when either required symbol is missing.
      if (!list || !entry) {
        dlclose(library);
        continue;
      }
      auto search = reinterpret_cast<TwainSourceSearchProc>(dlsym(library, TWAIN_SOURCE_SEARCH_SYMBOL));
      modules.push_back(TwModule{path, library, list, entry, search});
    }
  }
}

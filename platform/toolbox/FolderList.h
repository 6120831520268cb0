// Lists of folders separated by ':' as the environment gives them. Header-only, so that the
// data source modules, which link no platform library, read them as the application does.
#pragma once

#include <string>
#include <vector>

// The folders named, in order; empty names are left out.
inline std::vector<std::string> FolderListItems(const std::string& list) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

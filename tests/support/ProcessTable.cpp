/*
 * Scans /proc for processes whose command name begins with `name`, reading the state, parent and
 * group that follow the name in each stat line. Entries that cannot be read or parsed are skipped.
 */
#include "support/ProcessTable.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace wxtest {

std::vector<ProcessEntry> ProcessesNamed(const std::string& name) {
  std::vector<ProcessEntry> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    ProcessEntry process;
    // Entries such as "self" parse as 0 and are skipped below.
    process.pid = static_cast<pid_t>(std::strtol(entry.path().filename().c_str(), nullptr, 10));
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (process.pid <= 0 || !std::getline(stat, line)) continue;
    // The last ')' ends the name, because a name may itself hold one.
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || line.compare(open + 1, name.size(), name) != 0)
      continue;
    std::istringstream rest(line.substr(close + 2));
    if (rest >> process.state >> process.parent >> process.group) found.push_back(process);
  }
  return found;
}

}  // namespace wxtest

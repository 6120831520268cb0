/*
 * Sets variables for loaded libraries where the user has none, records the names it set, and
 * leaves them out of the environment started programs get.
 */
#include "toolbox/LibraryVariables.h"

#include <algorithm>
#include <cstdlib>

extern char** environ;

namespace {

std::vector<std::string>& SetHere() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

void LVSetForLibraries(const char* name, const char* value) {
  // Only names set here are recorded, so a value the user set still reaches started programs.
  if (std::getenv(name) || setenv(name, value, 0) != 0) return;
  SetHere().emplace_back(name);
}

const std::vector<std::string>& LVSetHere() { return SetHere(); }

std::vector<std::string> LVProgramEnvironment() {
  const auto ours = [](const std::string& variable) {
    const std::string name = variable.substr(0, variable.find('='));
    return std::find(SetHere().begin(), SetHere().end(), name) != SetHere().end();
  };
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (!ours(*e)) environment.emplace_back(*e);
  return environment;
}

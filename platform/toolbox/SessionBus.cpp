#include "toolbox/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>

extern char** environ;

namespace {

// No transport has this name.
constexpr const char* kNoBus = "disabled:";

bool sSetHere = false;

// The bus the D-Bus libraries look for where the address is unset.
bool RuntimeFolderHasABus() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

void SBTellLibrariesThereIsNone() {
  if (std::getenv(kSBAddressVariable) || RuntimeFolderHasABus()) return;
  sSetHere = setenv(kSBAddressVariable, kNoBus, 1) == 0;
}

bool SBAddressSetHere() { return sSetHere; }

std::vector<std::string> SBProgramEnvironment() {
  const std::string own = std::string(kSBAddressVariable) + "=";
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (!sSetHere || std::string(*e).compare(0, own.size(), own) != 0) environment.emplace_back(*e);
  return environment;
}

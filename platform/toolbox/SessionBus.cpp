#include "toolbox/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "toolbox/LibraryVariables.h"

namespace {

// The variable the D-Bus libraries take the session bus's address from.
constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// The bus the D-Bus libraries look for where the address is unset.
bool RuntimeFolderHasABus() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

void SBTellLibrariesThereIsNone() {
  if (std::getenv(kAddressVariable) || RuntimeFolderHasABus()) return;
  // No transport has this name.
  LVSetForLibraries(kAddressVariable, "disabled:");
}

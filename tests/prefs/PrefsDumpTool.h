// The built prefs-dump tool, which the rows run as a user runs it.
#pragma once

#include <string>

namespace wxtest {

inline const std::string kPrefsDump = WX_PREFS_DUMP_PATH;

}  // namespace wxtest

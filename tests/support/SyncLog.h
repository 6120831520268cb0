// What a call syncs to the disk: the test binary that links SyncLog.cpp has its own
// fsync, which notes the path of each descriptor synced while a call runs here, then syncs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolbox/MacTypes.h"

namespace wxtest {

// The paths synced while `run` ran, in turn; `run` must succeed.
std::vector<std::string> SyncsOf(const std::function<OSErr()>& run);

}  // namespace wxtest

// The program's icon for the window system.
#pragma once

#include <cstdint>
#include <vector>

// Every PNG picture below the runtime tree's icon folder, in _NET_WM_ICON's layout: for each,
// its width, its height, then its pixels (0xAARRGGBB) row by row, smallest first. Read once;
// empty when there is none.
const std::vector<uint32_t>& DpyProgramIcon();

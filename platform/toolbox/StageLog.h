// A line per stage of a scan ("<monotonic ns> <stage>") appended to the file WX_STAGE_LOG
// names, for the scan bench to set beside its own clock; nothing at all when it is unset.
#pragma once

void StageLog(const char* stage);

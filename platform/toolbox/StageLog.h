// A line per stage of a scan ("<monotonic ns> <stage>") appended to the file WX_STAGE_LOG
// names, for the scan bench to set beside its own clock; nothing written when it is unset.
// `stage` is a literal: a quit that finds the program stuck names the last one.
#pragma once

void StageLog(const char* stage);

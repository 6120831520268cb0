// Tesseract's engines started ahead of the job that needs them, on a thread of their own.
// Starting one (reading its data) is the longest wait of a straightened or recognised page
// after the engine's own work; begun as the scan ends, it overlaps the user's answer to the
// next-page prompt and the writing of the page before the engine is wanted.
#pragma once

#include <string>

#include "paginor/Engines.h"

// Starts, one after the other, the orientation detector (when `orientation`) and, when
// `language` is not empty, the text engine for it with its data in `dataFolder`
// (TextDataFolder's answer). The libraries must be loaded. A start still under way is let end.
void PrepareEngines(bool orientation, const std::string& dataFolder, const std::string& language);
// The detector started ahead, once its start has ended; null when none was (or it failed).
TessPtr TakePreparedDetector();
// The text engine started ahead for that folder and language, once its start has ended; null
// when none was (or it failed).
TessPtr TakePreparedText(const std::string& dataFolder, const std::string& language);

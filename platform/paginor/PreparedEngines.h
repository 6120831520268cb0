// Tesseract's engines started ahead of the job that needs them, on a thread of their own.
// Starting one (reading its data) is the longest wait of a straightened or recognised page
// after the engine's own work; begun as the scan ends, it overlaps the user's answer to the
// next-page prompt and the writing of the page before the engine is wanted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "paginor/Engines.h"
#include "paginor/PageImage.h"
#include "paginor/TextRecognizer.h"

// Starts, one after the other, the orientation detector (when `orientation`) and, when
// `language` is not empty, the text engine for it with its data in `dataFolder`
// (TextDataFolder's answer). The libraries must be loaded. Engines started so and not yet
// taken are kept; otherwise a start still under way is let end.
void PrepareEngines(bool orientation, const std::string& dataFolder, const std::string& language);
// Lets a start or a reading under way end. Before a process's exit handlers run: they take the
// engine library's caches from under an engine still starting.
void LetPreparedEnginesEnd();
// Reads a copy of `page` with the text engine started ahead, on a thread of its own, so that a
// straightened page is read while its note waits for the user; nothing when no text engine
// waits, or when it has read a page already. The engine is taken once it has read.
void ReadAhead(const PATIMG& page);
// The detector started ahead, once its start has ended; null when none was (or it failed).
TessPtr TakePreparedDetector();
// The text engine started ahead for that folder and language, once its start has ended; null
// when none was (or it failed).
TessPtr TakePreparedText(const std::string& dataFolder, const std::string& language);
// The lines read ahead, once read, when they are of a page the same as `page` (whose PageKey,
// when given, is `key`) and read in that folder and language; false, and none, otherwise. The
// lines are taken once.
bool TakeReadAhead(const PATIMG& page, std::optional<UInt64> key, const std::string& dataFolder,
                   const std::string& language, std::vector<RecognizedLine>* lines);

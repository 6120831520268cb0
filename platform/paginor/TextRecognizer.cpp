/*
 * Reads the words on a page image with Tesseract, reached through the call table that Tesseract()
 * returns, and gives them as lines of words with pixel boxes and baselines. Open resolves the
 * language's data folder, takes a prepared engine when one is waiting and otherwise builds one
 * with NewTextEngine. Recognize needs Open first (else kPaginorSequenceErr) and runs ReadLines on
 * the held engine. The destructor ends that engine, and FontProgram reads pdf.ttf from the
 * engine's own data path.
 */
#include "paginor/TextRecognizer.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "paginor/Paginor.h"
#include "paginor/PreparedEngines.h"
#include "toolbox/MacErrors.h"
#include "toolbox/QuitSignals.h"
#include "toolbox/StageLog.h"

namespace {

struct LanguageEntry {
  UInt32 value;
  SInt32 codePageClass;
  const char* language;
};

// Entries match on both fields, so one value names different languages in different classes: 8
// with class 0 gives "fra", 8 with class 3 gives "rus".
constexpr LanguageEntry kLanguages[] = {
    {2, 0, "eng"},   {8, 0, "fra"},   {16, 0, "ita"}, {32, 0, "deu"}, {64, 0, "spa"}, {128, 0, "nld"},
    {256, 0, "por"}, {8, 3, "rus"},   {64, 1, "pol"}, {16, 1, "ces"}, {32, 1, "hun"}, {3, 0, "jpn"},
};

bool Readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// Each word read is a step of the page, which a quit waiting for the pages counts.
bool WordRead(ETEXT_DESC*, int, int, int, int) {
  // Called once per word the monitor reports, so a quit that waits on the pages sees steady
  // progress.
  QSQuitProgress();
  return true;
}

}  // namespace

const char* TextLanguage(UInt32 languageValue, SInt32 codePageClass) {
  for (const LanguageEntry& entry : kLanguages)
    if (entry.value == languageValue && entry.codePageClass == codePageClass) return entry.language;
  // Any pair missing from the table falls back to English.
  return "eng";
}

std::string TextDataFolder(const std::string& frameworksPath, const std::string& language) {
  if (frameworksPath.empty()) return "";
  // The path is joined without a separator, so frameworksPath must end in "/": "/Fw/" gives
  // "/Fw/tessdata".
  const std::string folder = frameworksPath + "tessdata";
  // The folder is only used when this language's .traineddata is readable there; "" makes
  // NewTextEngine pass a null path so Tesseract uses its own folder.
  return Readable(folder + "/" + language + ".traineddata") ? folder : "";
}

TextRecognizer::TextRecognizer() = default;
TextRecognizer::~TextRecognizer() {
  if (mApi) Tesseract().TessBaseAPIEnd(mApi.get());
}

TessPtr NewTextEngine(const std::string& dataFolder, const std::string& language) {
  const TesseractCalls& tess = Tesseract();
  TessPtr api(tess.TessBaseAPICreate());
  // Initialisation with the LSTM engine only; a nonzero result means the data could not be loaded.
  if (tess.TessBaseAPIInit2(api.get(), dataFolder.empty() ? nullptr : dataFolder.c_str(), language.c_str(),
                            tesseract::OEM_LSTM_ONLY) != 0)
    return nullptr;
  // Init succeeds on a partial match ("eng+..."); only the asked language will do.
  char** loaded = tess.TessBaseAPIGetLoadedLanguagesAsVector(api.get());
  const bool asked = loaded && loaded[0] && language == loaded[0];
  // The loaded-language array is freed whether or not it matched.
  if (loaded) tess.TessDeleteTextArray(loaded);
  if (!asked) return nullptr;
  // A setting of the whole engine library: set where engines start, one at a time.
  tess.TessBaseAPISetVariable(api.get(), "debug_file", "/dev/null");
  tess.TessBaseAPISetPageSegMode(api.get(), tesseract::PSM_AUTO);
  return api;
}

OSErr TextRecognizer::Open(const std::string& frameworksPath, const std::string& language) {
  const std::string folder = TextDataFolder(frameworksPath, language);
  // A prepared engine for the same folder and language saves a new load; a new one is built only
  // when none is waiting.
  TessPtr api = TakePreparedText(folder, language);
  if (!api) api = NewTextEngine(folder, language);
  if (!api) return kPaginorLanguageDataErr;
  mApi = std::move(api);
  // Folder and language are kept so TakeReadAhead can match results that were read ahead with the
  // same data.
  mDataFolder = folder;
  mLanguage = language;
  StageLog("text engine ready");
  return noErr;
}

OSErr TextRecognizer::Recognize(PixPtr page, std::vector<RecognizedLine>* lines) {
  if (!mApi) return kPaginorSequenceErr;
  const OSErr err = ReadLines(mApi.get(), std::move(page), lines);
  if (err == noErr) StageLog("text recognised");
  return err;
}

bool TextRecognizer::TakeReadAhead(const PATIMG& page, std::optional<UInt64> key,
                                   std::vector<RecognizedLine>* lines) const {
  return mApi && ::TakeReadAhead(page, key, mDataFolder, mLanguage, lines);
}

OSErr ReadLines(TessBaseAPI* engine, PixPtr page, std::vector<RecognizedLine>* lines) {
  // Cleared first, so a failed read leaves the caller with no lines.
  lines->clear();
  const TesseractCalls& tess = Tesseract();
  tess.TessBaseAPISetImage2(engine, page.get());
  page.reset();
  std::unique_ptr<ETEXT_DESC, decltype(tess.TessMonitorDelete)> monitor(tess.TessMonitorCreate(), tess.TessMonitorDelete);
  // Without a monitor, reading still runs; it just reports no per-word progress.
  if (monitor) tess.TessMonitorSetProgressFunc(monitor.get(), WordRead);
  {
    // The page's layout is found before the first word is read.
    const StQuitWorksInCall reading;
    // The quit guard spans only the recognition call, where the layout pass and word reading
    // happen.
    if (tess.TessBaseAPIRecognize(engine, monitor.get()) != 0) return kPaginorEngineErr;
  }
  std::unique_ptr<TessResultIterator, decltype(tess.TessResultIteratorDelete)> it(
      tess.TessBaseAPIGetIterator(engine), tess.TessResultIteratorDelete);
  if (!it) return noErr;
  do {
    const TessPageIterator* place = tess.TessResultIteratorGetPageIterator(it.get());
    // A new line starts on the first word or when the iterator reaches a line's first word; a
    // previous line whose words were all dropped is removed first.
    if (lines->empty() || tess.TessPageIteratorIsAtBeginningOf(place, tesseract::RIL_TEXTLINE)) {
      if (!lines->empty() && lines->back().words.empty()) lines->pop_back();
      RecognizedLine line;
      int left = 0, right = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      tess.TessPageIteratorBoundingBox(place, tesseract::RIL_TEXTLINE, &left, &line.top, &right, &line.bottom);
      // Midpoint of the baseline's two end heights, e.g. y1 = 100 and y2 = 104 give 102; without a
      // baseline, the line's bottom.
      line.baseline = tess.TessPageIteratorBaseline(place, tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2)
                          ? (y1 + y2) / 2
                          : line.bottom;
      lines->push_back(std::move(line));
    }
    std::unique_ptr<char[], decltype(tess.TessDeleteText)> text(
        tess.TessResultIteratorGetUTF8Text(it.get(), tesseract::RIL_WORD), tess.TessDeleteText);
    RecognizedWord word;
    // In a do-while, continue jumps to the loop condition, so a word without text or box is
    // skipped and iteration still advances.
    if (!text ||
        !tess.TessPageIteratorBoundingBox(place, tesseract::RIL_WORD, &word.left, &word.top, &word.right, &word.bottom))
      continue;
    word.utf8 = text.get();
    if (!word.utf8.empty()) lines->back().words.push_back(std::move(word));
  } while (tess.TessResultIteratorNext(it.get(), tesseract::RIL_WORD));
  // The last line may have ended with only dropped words.
  if (!lines->empty() && lines->back().words.empty()) lines->pop_back();
  // Releases the image and results so the engine can take the next page.
  tess.TessBaseAPIClear(engine);
  return noErr;
}

std::vector<UInt8> TextRecognizer::FontProgram() const {
  if (!mApi) return {};
  // A missing file leaves the stream failed, and the range then yields an empty vector.
  std::ifstream in(std::string(Tesseract().TessBaseAPIGetDatapath(mApi.get())) + "/pdf.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

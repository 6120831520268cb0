#include "paginor/PreparedEngines.h"

#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "paginor/PageCorrection.h"
#include "toolbox/MacErrors.h"
#include "toolbox/StageLog.h"

namespace {

// The lines the text engine read ahead, and of which page, in which language.
struct ReadPage {
  UInt64 key = 0;
  std::string dataFolder, language;
  OSErr err = kPaginorEngineErr;
  std::vector<RecognizedLine> lines;
};

struct Started {
  std::future<TessPtr> detector;
  std::string dataFolder, language;
  std::future<TessPtr> text;
  std::thread starter;
  std::thread reader;
  std::future<ReadPage> readAhead;
  // At exit a start or a reading under way is let end, and an engine never taken is left to
  // the system: the engine library's caches, made with the first engine after this table, are
  // gone by now, and ending the engine would reach into them.
  ~Started() {
    LetEnd();
    static auto* const left = new std::vector<TessPtr>;
    for (std::future<TessPtr>* engine : {&detector, &text})
      if (engine->valid()) left->push_back(engine->get());
  }
  void LetEnd() {
    if (starter.joinable()) starter.join();
    if (reader.joinable()) reader.join();
  }
};

bool gPending = false;

// After the engines' tables, so that an engine never taken is ended before the tables go.
Started& Pending() {
  Leptonica();
  Tesseract();
  static Started started;
  gPending = true;
  return started;
}

std::mutex gLock;

// The engine once started (and done reading ahead); with none started for the asker, what is
// under way is let end first, as two engines starting at once could set the library's
// settings at once.
TessPtr Take(Started& started, std::future<TessPtr>& engine, bool asked) {
  if (asked && engine.valid()) return engine.get();
  started.LetEnd();
  return nullptr;
}

// An engine that could not start (memory ran out) is none: its job starts its own and says why.
template <class Make>
void Start(std::promise<TessPtr>& engine, Make make) {
  try {
    engine.set_value(make());
  } catch (...) {
    engine.set_value(nullptr);
  }
}

// The page's lines, read with `engine` (null when it could not start); the page goes once the
// engine has its own copy.
ReadPage Read(TessBaseAPI* engine, PATIMG page) {
  ReadPage read;
  try {
    read.key = PageKey(page);
    PixPtr pix = engine ? PageToPix(page) : nullptr;
    std::free(page.data);
    page.data = nullptr;
    if (pix) read.err = ReadLines(engine, std::move(pix), &read.lines);
  } catch (...) {
    std::free(page.data);
    read.err = memFullErr;
  }
  StageLog("text read ahead");
  return read;
}

}  // namespace

void PrepareEngines(bool orientation, const std::string& dataFolder, const std::string& language) {
  std::lock_guard<std::mutex> hold(gLock);
  Started& started = Pending();
  const bool textWaits =
      language.empty() || (started.text.valid() && started.dataFolder == dataFolder && started.language == language);
  if (textWaits && (!orientation || started.detector.valid())) return;
  started.LetEnd();
  started.readAhead = std::future<ReadPage>();
  std::promise<TessPtr> detector, text;
  started.detector = orientation ? detector.get_future() : std::future<TessPtr>();
  started.text = language.empty() ? std::future<TessPtr>() : text.get_future();
  started.dataFolder = dataFolder;
  started.language = language;
  started.starter = std::thread([orientation, dataFolder, language, detector = std::move(detector),
                                 text = std::move(text)]() mutable {
    if (orientation) {
      Start(detector, [] { return NewOrientationDetector(); });
      StageLog("orientation engine started ahead");
    }
    if (!language.empty()) {
      Start(text, [&] { return NewTextEngine(dataFolder, language); });
      StageLog("text engine started ahead");
    }
  });
}

void LetPreparedEnginesEnd() {
  std::lock_guard<std::mutex> hold(gLock);
  if (gPending) Pending().LetEnd();
}

void ReadAhead(const PATIMG& page) {
  // Shared with the reading's thread, so that a thread that cannot start gives the engine back.
  struct Reading {
    std::future<TessPtr> starting;
    std::promise<TessPtr> engine;
    std::promise<ReadPage> read;
    PATIMG copy{};
    std::string dataFolder, language;
  };
  std::lock_guard<std::mutex> hold(gLock);
  Started& started = Pending();
  // One page an engine: the pages of a preview, corrected one after the other, never wait
  // for each other's reading.
  if (!started.text.valid() || started.readAhead.valid()) return;
  // Without memory for a copy the page is read when its job wants it, as it would be anyway.
  std::shared_ptr<Reading> r;
  try {
    r = std::make_shared<Reading>();
  } catch (const std::bad_alloc&) {
    return;
  }
  const SInt32 length = PageRowLength(page.type, page.width);
  r->copy = page;
  r->copy.rowBytes = length;
  r->copy.data = static_cast<UInt8*>(std::malloc(size_t(length) * size_t(page.height)));
  if (!r->copy.data) return;
  for (SInt32 y = 0; y < page.height; ++y)
    std::memcpy(r->copy.data + size_t(y) * length, page.data + size_t(y) * page.rowBytes, size_t(length));
  if (started.reader.joinable()) started.reader.join();
  r->starting = std::move(started.text);
  r->dataFolder = started.dataFolder;
  r->language = started.language;
  std::future<TessPtr> engine = r->engine.get_future();
  std::future<ReadPage> read = r->read.get_future();
  try {
    started.reader = std::thread([r] {
      TessPtr api = r->starting.get();
      ReadPage page = Read(api.get(), r->copy);
      page.dataFolder = r->dataFolder;
      page.language = r->language;
      r->read.set_value(std::move(page));
      r->engine.set_value(std::move(api));
    });
  } catch (const std::system_error&) {
    started.text = std::move(r->starting);
    std::free(r->copy.data);
    return;
  }
  started.text = std::move(engine);
  started.readAhead = std::move(read);
}

TessPtr TakePreparedDetector() {
  std::lock_guard<std::mutex> hold(gLock);
  Started& started = Pending();
  return Take(started, started.detector, true);
}

TessPtr TakePreparedText(const std::string& dataFolder, const std::string& language) {
  std::lock_guard<std::mutex> hold(gLock);
  Started& started = Pending();
  return Take(started, started.text, started.dataFolder == dataFolder && started.language == language);
}

bool TakeReadAhead(const PATIMG& page, std::optional<UInt64> key, const std::string& dataFolder,
                   const std::string& language, std::vector<RecognizedLine>* lines) {
  std::lock_guard<std::mutex> hold(gLock);
  Started& started = Pending();
  if (!started.readAhead.valid()) return false;
  ReadPage read = started.readAhead.get();
  if (read.err != noErr || read.dataFolder != dataFolder || read.language != language ||
      read.key != (key ? *key : PageKey(page)))
    return false;
  *lines = std::move(read.lines);
  return true;
}

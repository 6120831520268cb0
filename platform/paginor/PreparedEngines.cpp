#include "paginor/PreparedEngines.h"

#include <future>
#include <mutex>
#include <thread>

#include "paginor/PageCorrection.h"
#include "paginor/TextRecognizer.h"
#include "toolbox/StageLog.h"

namespace {

struct Started {
  std::future<TessPtr> detector;
  std::string dataFolder, language;
  std::future<TessPtr> text;
  std::thread starter;
  // A start under way at exit is let end, so that its engine is ended with the others.
  ~Started() {
    if (starter.joinable()) starter.join();
  }
};

// After the engine's table, so that an engine never taken is ended before the table goes.
Started& Pending() {
  Tesseract();
  static Started started;
  return started;
}

std::mutex gLock;

// The engine once started; with none started for the asker, the start under way is let end
// first, as two engines starting at once could set the library's settings at once.
TessPtr Take(Started& started, std::future<TessPtr>& engine, bool asked) {
  if (asked && engine.valid()) return engine.get();
  if (started.starter.joinable()) started.starter.join();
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

}  // namespace

void PrepareEngines(bool orientation, const std::string& dataFolder, const std::string& language) {
  std::lock_guard<std::mutex> hold(gLock);
  Started& started = Pending();
  if (started.starter.joinable()) started.starter.join();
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

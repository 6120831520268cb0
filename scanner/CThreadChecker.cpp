/*
 * Keeps a process-wide registry of live watchers so that EndRunningScans can reach every scan
 * still under way. Each watcher repeats on the main loop, reads the done flag of whichever scanner
 * object it was built with, keeps the busy cursor turning while the flag is not 1, and broadcasts
 * msg_ScanEnded once when it is.
 */
#include "scanner/CThreadChecker.h"

#include "framework/LDialogBox.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"

#include <algorithm>
#include <vector>

namespace {

// A function-local static, built on first use, so that a watcher made during static initialisation
// still finds it.
std::vector<CThreadChecker*>& Watchers() {
  static std::vector<CThreadChecker*> watchers;
  return watchers;
}

}  // namespace

CThreadChecker::CThreadChecker(LDialogBox* dialog, Scanner* scanner) : mScanner(scanner) { Watch(dialog); }

CThreadChecker::CThreadChecker(LDialogBox* dialog, CTWAIN* connection) : mTWAIN(connection) { Watch(dialog); }

CThreadChecker::~CThreadChecker() { std::erase(Watchers(), this); }

void CThreadChecker::Watch(LDialogBox* dialog) {
  if (dialog) AddListener(dialog);
  StartRepeating();
  Watchers().push_back(this);
}

void CThreadChecker::DeleteWithScan(CThreadChecker* checker) {
  Scanner* scanner = checker->mScanner;
  CTWAIN* twain = checker->mTWAIN;
  delete checker;
  delete scanner;
  delete twain;
}

void CThreadChecker::EndRunningScans() {
  // Copied first: DeleteWithScan erases each watcher from the registry, which would break a walk
  // over it.
  std::vector<CThreadChecker*> running;
  std::copy_if(Watchers().begin(), Watchers().end(), std::back_inserter(running),
               [](const CThreadChecker* c) { return c->ScanRunning(); });
  for (CThreadChecker* checker : running) DeleteWithScan(checker);
}

// The Scanner object is asked in preference; a watcher with neither object counts as not running.
bool CThreadChecker::ScanRunning() const {
  if (mScanner) return mScanner->IsDone() != 1;
  return mTWAIN && mTWAIN->IsDone() != 1;
}

void CThreadChecker::SpendTime(const EventRecord&) {
  unsigned char done = 0;
  if (mScanner)
    done = mScanner->IsDone();
  else if (mTWAIN)
    done = mTWAIN->IsDone();
  if (done != 1) {
    mWait.Waiting();
    return;
  }
  mWait.End();
  // Stopped first, so the scan is announced once even if a listener runs the loop.
  StopRepeating();
  BroadcastMessage(msg_ScanEnded, this);
}

void CThreadChecker::DataInitialize() {
  if (mScanner)
    mScanner->DataInitialize();
  else if (mTWAIN)
    mTWAIN->DataInitialize();
}

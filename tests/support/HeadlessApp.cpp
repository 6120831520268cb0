/*
 * Sets up and tears down the application for tests without a screen: SetUp empties input, opens
 * the language's resources and registers classes before making the LApplication, and TearDown
 * undoes these in about the reverse order.
 */
#include "tests/support/HeadlessApp.h"

#include "display/Display.h"
#include "framework/FrameworkClasses.h"
#include "framework/FrameworkDriver.h"
#include "framework/LPrintServiceWait.h"
#include "framework/URegistrar.h"
#include "toolbox/Resources.h"
#include "toolbox/UserLanguage.h"
#include "toolbox/TextConvert.h"
#include "windows/Events.h"

namespace wxtest {

void HeadlessApp::SetUp() {
  DpyUseHeadless();
  DpyClearInput();
  FlushEvents(everyEvent, 0);
  LPrintServiceWait::WaitInPlace(true);
  SetSystemScriptForLanguage('E');
  std::string path;
  mResFile = OpenResources(&path);
  // OpenResources fills in the path even when opening fails, so the message names the file; the
  // assertion ends SetUp there, before any class is registered.
  ASSERT_NE(mResFile, -1) << "cannot open " << path;
  RegisterFrameworkClasses();
  RegisterClasses();
  mApp = new LApplication;
  // An alert the test left unanswered fails the test instead of waiting for ever.
  wxframework::SetUnansweredAlertProc(
      [](const std::string& alert) { ADD_FAILURE() << "Nothing answered " << alert << ": queue an answer for it"; });
}

void HeadlessApp::TearDown() {
  // Queued dialog answers and the alert hook are cleared first, so none reaches the next test.
  wxframework::ClearDialogActions();
  wxframework::SetUnansweredAlertProc(nullptr);
  delete mApp;
  URegistrar::UnregisterAll();
  if (mResFile != -1) CloseResFile(mResFile);
  DpyClearInput();
  FlushEvents(everyEvent, 0);
  LPrintServiceWait::WaitInPlace(false);
}

SInt16 HeadlessApp::OpenResources(std::string* path) {
  *path = FindApplicationResourceFile(UserLanguageLetter(nullptr));
  return OpenApplicationResFile(*path);
}

}  // namespace wxtest

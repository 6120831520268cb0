#include "framework/StDialogHandler.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "FrameworkFixture.h"
#include "framework/FrameworkDriver.h"
#include "framework/LApplication.h"
#include "framework/LCheckBox.h"
#include "framework/LException.h"
#include "framework/LWindow.h"
#include "support/ChildProcess.h"
#include "support/Xvfb.h"
#include "toolbox/MacErrors.h"
#include "display/Display.h"
#include "windows/TestDriver.h"

using namespace wxframework;

namespace {

class StDialogHandlerTest : public FrameworkFixture {};

}  // namespace

TEST_F(StDialogHandlerTest, EachPassReturnsThatPassesMessage) {
  QueueDialogAction([](LWindow* dialog) { ClickPane(dialog, 'CBXS'); });
  AnswerNextDialog(900);
  std::vector<MessageT> passes;
  SInt32 boxAtOK = -1;
  {
    StDialogHandler handler(300, mApp);
    for (int i = 0; i < 50; ++i) {
      MessageT message = handler.DoDialog();
      passes.push_back(message);
      if (message == 900) {
        boxAtOK = FindPaneAs<LCheckBox>(handler.GetDialog(), 'CBXS')->GetValue();
        break;
      }
    }
  }
  std::vector<MessageT> heard;
  for (MessageT m : passes)
    if (m != msg_Nothing) heard.push_back(m);
  EXPECT_EQ(heard, (std::vector<MessageT>{'CBXS', 900}));
  EXPECT_EQ(boxAtOK, 0);
  EXPECT_TRUE(mApp->GetSubCommanders().empty());  // the dialog went with the handler
}

TEST_F(StDialogHandlerTest, AnAnswerWithoutAButtonEndsThePassWithIt) {
  AnswerNextDialog('BOK2');
  StDialogHandler handler(300, mApp);
  MessageT message = msg_Nothing;
  for (int i = 0; i < 10 && message == msg_Nothing; ++i) message = handler.DoDialog();
  EXPECT_EQ(message, static_cast<MessageT>('BOK2'));
}

namespace {

// Has a pane of the dialog speak once it hears `after`: a thread's pane that broadcasts in the
// pass of a click, as the page layout's picture does while it loads.
struct SpeaksAfter : LListener {
  SpeaksAfter(MessageT after, LControl* pane) : after(after), pane(pane) {}
  MessageT after;
  LControl* pane;
  void ListenToMessage(MessageT message, void*) override {
    if (message == after) pane->SetValue(!pane->GetValue());
  }
};

}  // namespace

// A click whose pass another pane of the dialog speaks in after it is returned all the same.
TEST_F(StDialogHandlerTest, AClickIsNotLostToAPaneThatSpeaksAfterItInItsPass) {
  std::vector<MessageT> heard;
  {
    StDialogHandler handler(300, mApp);
    LControl* ok = handler.GetDialog()->FindControlSending(900);
    ASSERT_NE(ok, nullptr);
    SpeaksAfter speaks(900, FindPaneAs<LControl>(handler.GetDialog(), 'CBXS'));
    ok->AddListener(&speaks);
    QueueDialogAction([ok](LWindow*) { ClickPane(ok); });
    for (int i = 0; i < 50 && heard.size() < 2; ++i)
      if (const MessageT message = handler.DoDialog(); message != msg_Nothing) heard.push_back(message);
    ok->RemoveListener(&speaks);
  }
  EXPECT_EQ(heard, (std::vector<MessageT>{900, 'CBXS'}));
}

TEST_F(StDialogHandlerTest, ClicksInOtherWindowsAreRefusedWhileItRuns) {
  LWindow* other = LWindow::CreateWindow(310, mApp);
  MessageLog log;
  FindPaneAs<LControl>(other, 'BTN1')->AddListener(&log);
  QueueDialogAction([other](LWindow*) { ClickPane(other, 'BTN1'); });
  {
    StDialogHandler handler(300, mApp);
    for (int i = 0; i < 10; ++i) handler.DoDialog();
  }
  EXPECT_TRUE(log.messages.empty());
  delete other;
}

TEST_F(StDialogHandlerTest, TheDialogIsDeletedWhenTheCallerUnwinds) {
  try {
    StDialogHandler handler(300, mApp);
    handler.DoDialog();
    throw 42;
  } catch (int) {
  }
  EXPECT_TRUE(mApp->GetSubCommanders().empty());
  EXPECT_EQ(GetWindowList(), nullptr);
}

// A key the running dialog has no use for (Escape, in a dialog with OK alone) stays with it:
// passed on, it would press the Cancel of the window beneath, which may close itself under
// the dialog that still runs over it.
TEST_F(StDialogHandlerTest, AKeyTheDialogHasNoUseForNeverReachesTheWindowBeneath) {
  LWindow* beneath = LWindow::CreateWindow(300, mApp);
  beneath->Show();
  MessageLog log;
  FindPaneAs<LControl>(beneath, 901)->AddListener(&log);
  QueueDialogAction([](LWindow*) { wxdriver::Key(kEscapeCharCode); });
  MessageT answer = msg_Nothing;
  {
    StDialogHandler handler(330, beneath);
    for (int i = 0; i < 20; ++i) handler.DoDialog();
    wxdriver::Key(kReturnCharCode);
    for (int i = 0; i < 20 && answer == msg_Nothing; ++i) answer = handler.DoDialog();
  }
  EXPECT_TRUE(log.messages.empty()) << "the key pressed the Cancel of the window beneath";
  EXPECT_EQ(answer, 900) << "the dialog takes its own keys still";
  delete beneath;
}

namespace {

struct EventApp : LApplication {
  std::vector<SInt32> numbers;
  void HandleAppleEvent(const AppleEvent&, AppleEvent&, AEDesc&, SInt32 number) override { numbers.push_back(number); }
};

}  // namespace

TEST_F(StDialogHandlerTest, HighLevelEventsReachTheApplicationWhileADialogRuns) {
  delete mApp;
  auto* app = new EventApp;
  mApp = app;
  app->AddEventTableEntry('aevt', 'rapp', ae_ReopenApp);
  static int payload = 0;  // what the poster hands over; read only while its event is current
  PostHighLevelEvent('aevt', 'rapp', &payload);
  {
    StDialogHandler handler(300, app);
    for (int i = 0; i < 10; ++i) handler.DoDialog();
  }
  EXPECT_EQ(app->numbers, (std::vector<SInt32>{ae_ReopenApp}));
}

// A dialog that waits for its user waits without spinning, and a quit request (SIGTERM) ends
// it as its Cancel button would; a caller that keeps asking is unwound so the application
// can quit. On a real screen, in a child process: the headless display never waits.
TEST_F(StDialogHandlerTest, IdlePassesWaitAndAQuitRequestEndsTheDialog) {
  WX_REQUIRE_XVFB();
  const std::string display = wxtest::Xvfb::Get().name();
  const pid_t child = fork();
  if (child == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    if (!DpyUseScreen()) _exit(2);
    int wrong = 0;
    {
      StDialogHandler handler(300, mApp);
      constexpr int kPasses = 30;
      rusage before{}, after{};
      getrusage(RUSAGE_SELF, &before);
      for (int i = 0; i < kPasses; ++i) handler.DoDialog();
      getrusage(RUSAGE_SELF, &after);
      // Every idle pass gave the processor up while it waited for input.
      if (after.ru_nvcsw - before.ru_nvcsw < kPasses / 2) wrong |= 4;
      LApplication::InstallQuitSignalHandlers();
      std::raise(SIGTERM);
      if (handler.DoDialog() == msg_Nothing) wrong |= 8;
      try {
        handler.DoDialog();
        wrong |= 16;
      } catch (const LException& e) {
        if (e.GetErrorCode() != userCanceledErr) wrong |= 16;
      }
    }
    std::fflush(stderr);
    _exit(wrong);
  }
  int status = 0;
  ASSERT_TRUE(wxtest::ChildEnds(child, &status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2 no screen, 4 spun while idle, 8 quit not answered, 16 not unwound";
}

// The user's own Quit (Ctrl+Q, the close box) leaves a waiting dialog to be answered; one that
// a quit answers (the next-page prompt) ends as on a quit request, and the application quits
// once it is done. With no dialog waiting, the application quits at once.
TEST_F(StDialogHandlerTest, TheUsersQuitWaitsForTheDialogUnlessTheDialogAnswersIt) {
  for (const bool answers : {false, true}) {
    SCOPED_TRACE(answers ? "a prompt a quit answers" : "an alert");
    {
      StDialogHandler handler(300, mApp);
      handler.SetAlertName("alert 300");
      if (answers) handler.AnswerQuits();
      mApp->UserQuit();
      EXPECT_EQ(handler.DoDialog(), answers ? MessageT(901) : msg_Nothing);
      EXPECT_EQ(LApplication::QuitRequested(), answers);
    }
    mApp->ProcessNextEvent();
    EXPECT_EQ(mApp->GetState() == programState_Quitting, answers);
    EXPECT_FALSE(LApplication::QuitRequested());
  }
  delete mApp;
  mApp = new LApplication;
  mApp->UserQuit();
  EXPECT_EQ(mApp->GetState(), programState_Quitting);
}

#include "framework/LApplication.h"

#include <gtest/gtest.h>

#include <csignal>

#include <functional>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/FrameworkDriver.h"
#include "framework/LAttachment.h"
#include "framework/LControl.h"
#include "framework/LDialogBox.h"
#include "framework/LPushButton.h"
#include "framework/LStr255.h"
#include "framework/LWindow.h"
#include "framework/StDialogHandler.h"
#include "windows/Events.h"
#include "windows/TestDriver.h"

namespace {

class LApplicationTest : public FrameworkFixture {};

struct CountCommand : LAttachment {
  explicit CountCommand(CommandT command) : LAttachment(command, false) {}
  void ExecuteSelf(MessageT, void*) override { ++count; }
  int count = 0;
};

// A commander between a window and the application, which notes the commands passed up to it.
struct CommandLog : LCommander {
  explicit CommandLog(LCommander* super) : LCommander(super) {}
  bool ObeyCommand(CommandT command, void*) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandT> commands;
};

TEST_F(LApplicationTest, TheDesktopsCloseRequestIsTheWindowsCloseCommand) {
  LWindow* window = LWindow::CreateWindow(310, mApp);
  auto* closes = new CountCommand(cmd_Close);
  window->AddAttachment(closes);
  wxdriver::RequestWindowClose(window->GetMacWindow());
  for (int i = 0; i < 4; ++i) mApp->ProcessNextEvent();
  EXPECT_EQ(closes->count, 1);
  window->DoClose();
}

// The close is the window's own: a window without a close box (and without a Cancel) stays,
// and its commander does not hear of it (the main window's close is Quit).
TEST_F(LApplicationTest, TheDesktopsCloseOfAWindowWithoutACloseBoxGoesNoFurther) {
  CommandLog above(mApp);
  LWindow* window = LWindow::CreateWindow(310, &above);
  wxdriver::RequestWindowClose(window->GetMacWindow());
  for (int i = 0; i < 4; ++i) mApp->ProcessNextEvent();
  EXPECT_EQ(LWindow::FetchWindowObject(window->GetMacWindow()), window);
  EXPECT_TRUE(above.commands.empty());
  window->DoClose();
}

struct DesktopCloseCase {
  const char* what;
  std::function<void(LDialogBox*)> prepare;
  MessageT answer;
};

// A dialog's close through the desktop is its Cancel: its cancel button, else the button that
// sends Cancel (an alert's); where no Cancel shows, its OK when that is its one button (an
// alert's OK alone), else nothing (a question without Cancel waits for its answer).
TEST_F(LApplicationTest, TheDesktopsCloseOfADialogIsItsCancel) {
  const auto hideCancel = [](LDialogBox* dialog) {
    dialog->SetCancelButton('none');
    auto* cancel = wxframework::FindPaneAs<LControl>(dialog, 901);
    cancel->Disable();
    cancel->Hide();
  };
  const auto askWithoutCancel = [&](LDialogBox* dialog) {
    hideCancel(dialog);
    new LPushButton(MakePaneInfo(dialog, 'LATR', 40, 164, 80, 20), 'LATR', LStr255("Later"));
  };
  const auto disableOK = [&](LDialogBox* dialog) {
    hideCancel(dialog);
    wxframework::FindPaneAs<LControl>(dialog, 900)->Disable();
  };
  const DesktopCloseCase cases[] = {
      {"its cancel button", [](LDialogBox*) {}, msg_Cancel},
      {"the button that sends Cancel", [](LDialogBox* dialog) { dialog->SetCancelButton('none'); }, msg_Cancel},
      {"its OK alone", hideCancel, msg_OK},
      {"a question without Cancel", askWithoutCancel, msg_Nothing},
      {"its OK alone, disabled", disableOK, msg_Nothing},
  };
  for (const DesktopCloseCase& c : cases) {
    SCOPED_TRACE(c.what);
    CommandLog above(mApp);
    StDialogHandler handler(300, &above);
    auto* dialog = dynamic_cast<LDialogBox*>(handler.GetDialog());
    ASSERT_NE(dialog, nullptr);
    c.prepare(dialog);
    wxdriver::RequestWindowClose(dialog->GetMacWindow());
    MessageT answer = msg_Nothing;
    for (int i = 0; i < 4 && answer == msg_Nothing; ++i) answer = handler.DoDialog();
    EXPECT_EQ(answer, c.answer);
    EXPECT_TRUE(above.commands.empty());
  }
}

// A dialog that a modal dialog keeps from the user is not answered under it: the modal dialog
// comes forward.
TEST_F(LApplicationTest, TheDesktopsCloseOfADialogUnderAModalDialogWaits) {
  LWindow* below = LWindow::CreateWindow(300, mApp);
  below->Show();
  MessageLog log;
  wxframework::FindPaneAs<LControl>(below, 901)->AddListener(&log);
  {
    StDialogHandler handler(300, mApp);
    below->Select();
    wxdriver::RequestWindowClose(below->GetMacWindow());
    for (int i = 0; i < 4; ++i) handler.DoDialog();
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(LWindow::GetActiveWindow(), handler.GetDialog());
  }
  delete below;
}

TEST_F(LApplicationTest, SigtermQuitsAsTheQuitCommandDoes) {
  auto* quits = new CountCommand(cmd_Quit);
  mApp->AddAttachment(quits);
  LApplication::InstallQuitSignalHandlers();
  std::raise(SIGTERM);
  mApp->ProcessNextEvent();
  EXPECT_EQ(quits->count, 1);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

struct RecordingApp : LApplication {
  std::vector<SInt32> numbers;
  std::vector<DescType> replyTypes;
  void HandleAppleEvent(const AppleEvent& event, AppleEvent& reply, AEDesc&, SInt32 number) override {
    numbers.push_back(number);
    replyTypes.push_back(reply.descriptorType);
    EXPECT_EQ(event.descriptorType, typeAppleEvent);
  }
};

TEST_F(LApplicationTest, AppleEventsArriveWithARealReply) {
  delete mApp;
  auto* app = new RecordingApp;
  mApp = app;
  app->AddEventTableEntry('aevt', 'oapp', ae_OpenApp);
  AppleEvent event;
  AECreateAppleEvent(kCoreEventClass, kAEOpenApplication, nullptr, kAutoGenerateReturnID, kAnyTransactionID, &event);
  ASSERT_EQ(AEPostToSelf(&event), 0);
  app->ProcessNextEvent();
  EXPECT_EQ(app->numbers, std::vector<SInt32>{ae_OpenApp});
  EXPECT_EQ(app->replyTypes, std::vector<DescType>{typeNull});
}

}  // namespace

// Mail with the mail program Debian ships: claws-mail, installed as its package installs it
// and made the desktop's mailto default, with an account already set up. The user finds it
// in Mail's chooser, scans, and its compose window opens with the scanned file attached: the
// message saved as a draft carries the very file the program wrote.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// Mail's dialog: its application's "Choose..." and Scan; the mail-application list: its first
// row (from the top left corner of each window, the layouts' frames).
constexpr Point kMailChoose = {412, 350}, kMailScan = {392, 406};
constexpr Point kMailersFirstRow = {180, 25};
constexpr Rect kMailersRows = {20, 16, 320, 54};
constexpr const char* kComposeTitle = "[no subject] - Compose message";

class MailProgram : public UserSession {
 protected:
  fs::path Home() const { return Root() / "home"; }

  // The user's claws-mail: one account that only sends, and its mailbox, so it opens with no
  // first-run questions.
  void PrepareClawsMail() {
    const fs::path config = Home() / ".claws-mail";
    for (const char* folder : {"inbox", "sent", "queue", "draft", "trash"}) fs::create_directories(Home() / "Mail" / folder);
    fs::create_directories(config);
    std::ofstream(config / "accountrc") << "[Account: 1]\naccount_name=Scans\nis_default=1\nname=Scan User\n"
                                           "address=scans@example.invalid\nprotocol=6\nsmtp_server=localhost\n";
    std::ofstream(config / "folderlist.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<folderlist>\n"
           "<folder type=\"mh\" name=\"Mailbox\" path=\"Mail\" collapsed=\"0\">\n"
           "<folderitem type=\"inbox\" name=\"inbox\" path=\"inbox\"/>\n"
           "<folderitem type=\"outbox\" name=\"sent\" path=\"sent\"/>\n"
           "<folderitem type=\"queue\" name=\"queue\" path=\"queue\"/>\n"
           "<folderitem type=\"draft\" name=\"draft\" path=\"draft\"/>\n"
           "<folderitem type=\"trash\" name=\"trash\" path=\"trash\"/>\n</folder>\n</folderlist>\n";
    AddEnvironment("HOME=" + Home().string());
  }

  // Its desktop entry where the package puts it, in the folder's mimeinfo.cache as the
  // package's installation makes it, and the user's choice of it for mail.
  void RegisterClawsMail() {
    const fs::path applications = Root() / "usr/share/applications";
    fs::create_directories(applications);
    fs::copy_file("/usr/share/applications/claws-mail.desktop", applications / "claws-mail.desktop");
    ASSERT_EQ(0, wxtest::Run("update-desktop-database '" + applications.string() + "'"));
    fs::create_directories(Root() / ".config");
    std::ofstream(Root() / ".config/mimeapps.list") << "[Default Applications]\nx-scheme-handler/mailto=claws-mail.desktop\n";
  }

  void TearDown() override {
    // The mail program the row started ends as a user ends it.
    if (mComposing)
      wxtest::Run("env -i PATH=/usr/bin:/bin HOME='" + Home().string() + "' DISPLAY=" + Display() +
                  " timeout 20 claws-mail --exit >/dev/null 2>&1");
    UserSession::TearDown();
  }

  bool mComposing = false;
};

TEST_F(MailProgram, ClawsMailComposesAMessageWithTheScanAttached) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds windows by their English names";
  if (!fs::exists("/usr/share/applications/claws-mail.desktop")) GTEST_SKIP() << "claws-mail is not installed (scripts/setup installs it)";
  WX_REQUIRE_TOOL("update-desktop-database");
  PrepareClawsMail();
  RegisterClawsMail();
  if (HasFatalFailure()) return;
  StartProgram();
  if (HasFatalFailure()) return;

  Rect dialog, mailers;
  ASSERT_TRUE(WaitForStillScreen());
  ClickIn(MainWindow(), kMainMail);
  ASSERT_TRUE(WaitForWindow("Mail", &dialog));
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(dialog, 8, dialog.height - 8);
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(dialog, kMailChoose);
  ASSERT_TRUE(WaitForWindow("Mail Application", &mailers)) << "the mail applications show";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("mailers");
  // The desktop's mail program stands first.
  const Rect rows{mailers.x + kMailersRows.x, mailers.y + kMailersRows.y, kMailersRows.width, kMailersRows.height};
  EXPECT_NE(TextIn(rows).find("Claws Mail"), std::string::npos) << TextIn(rows);
  ClickIn(mailers, kMailersFirstRow);
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(mailers, kMailersOK);
  ASSERT_TRUE(WaitForWindowGone("Mail Application", 30));
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("chosen");
  ClickIn(dialog, kMailScan);

  const std::vector<fs::path> written = WaitForFiles(PicturesFolder(), ".JPG", 1);
  ASSERT_EQ(written.size(), 1u);
  Rect compose;
  mComposing = WaitForWindow(kComposeTitle, &compose, 120);
  ASSERT_TRUE(mComposing) << "claws-mail's compose window opens";
  // Started free of the program's signal state: a logout's SIGTERM ends it.
  size_t running = 0;
  for (pid_t pid : SessionProcesses()) {
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    if (name != "claws-mail") continue;
    ++running;
    EXPECT_EQ(SignalMask(pid, "SigBlk"), 0u) << "signals blocked in claws-mail";
    EXPECT_EQ(SignalMask(pid, "SigIgn") & (1u << (SIGTERM - 1)), 0u) << "SIGTERM ignored in claws-mail";
  }
  EXPECT_EQ(running, 1u) << "claws-mail runs";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("compose");
  // Saved as a draft, the message shows what the compose window holds.
  wxtest::Run("DISPLAY=" + Display() + " xdotool search --onlyvisible --name ' - Compose message$' windowfocus --sync key ctrl+s");
  const std::vector<fs::path> drafts = WaitForFiles(Home() / "Mail/draft", "1", 1, 60);
  ASSERT_EQ(drafts.size(), 1u) << "the draft is saved";
  fs::copy_file(drafts[0], wxtest::OutputDir("e2e") / "MailProgram-claws-mail-draft.eml", fs::copy_options::overwrite_existing);
  const fs::path attached = Root() / "attached.jpg";
  std::string out;
  ASSERT_EQ(0, wxtest::Run(WX_PYTHON " -c 'import email,sys\n"
                           "m=email.message_from_binary_file(open(sys.argv[1],\"rb\"))\n"
                           "parts=[p for p in m.walk() if p.get_filename()==sys.argv[2]]\n"
                           "assert len(parts)==1, [p.get_filename() for p in m.walk()]\n"
                           "open(sys.argv[3],\"wb\").write(parts[0].get_payload(decode=True))' '" +
                               drafts[0].string() + "' '" + written[0].filename().string() + "' '" + attached.string() + "' 2>&1",
                           &out))
      << out;
  EXPECT_EQ(0, wxtest::Run("cmp -s '" + attached.string() + "' '" + written[0].string() + "'"))
      << "the attachment is the written file";
}

}  // namespace
}  // namespace wxe2e

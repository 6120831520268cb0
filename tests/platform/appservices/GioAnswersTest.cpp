// The program's answers about desktop entries against GIO's own tools for the same folders:
// the handlers of mailto as `gio mime` lists them (the default first, entries hidden from this
// desktop left out), and an entry whose Exec line holds escaped quotes and dollars, valid for
// desktop-file-validate, started with the same arguments as `gio launch` gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "AppServicesFixture.h"
#include "appservices/DesktopApps.h"
#include "appservices/LaunchServices.h"
#include "appservices/Processes.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"

namespace {

namespace fs = std::filesystem;

class GioAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    WX_REQUIRE_TOOL("gio");
    WX_REQUIRE_TOOL("update-desktop-database");
    WX_REQUIRE_TOOL("desktop-file-validate");
    ProcessResetTable();
    wxtest::WriteRecorder(mRecorder, mRoot / "record.txt");
  }
  void TearDown() override { ProcessResetTable(); }

  fs::path Entry(const fs::path& folder, const std::string& name, const std::string& keys) {
    const fs::path path = folder / name;
    wxtest::WriteFile(path, "[Desktop Entry]\nType=Application\nName=" + name + "\n" + keys);
    return path;
  }
  // A GIO tool run with the folders the program reads below the root.
  std::string Gio(const std::string& args) {
    const std::string r = mRoot.path().string();
    std::string out;
    wxtest::Run("env -u XDG_CURRENT_DESKTOP XDG_DATA_HOME='" + r + "/.local/share' XDG_CONFIG_HOME='" + r +
                    "/.config' XDG_DATA_DIRS='" + r + "/usr/local/share:" + r + "/usr/share' XDG_CONFIG_DIRS='" + r +
                    "/etc/xdg' gio " + args + " 2>&1",
                &out);
    return out;
  }

  wxtest::AppServicesRoot mRoot;
  fs::path mRecorder = mRoot / "bin/rec";
  fs::path mUserApps = mRoot / ".local/share/applications", mSystemApps = mRoot / "usr/share/applications";
};

// The ids `gio mime TYPE` names: its default, then its registered applications.
std::vector<std::string> GioMimeIds(const std::string& text) {
  std::vector<std::string> ids;
  std::istringstream lines(text);
  bool registered = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Default application")) ids.push_back(line.substr(line.rfind(' ') + 1));
    else if (line.starts_with("Registered")) registered = true;
    else if (!line.empty() && line[0] != '\t') registered = false;
    else if (registered && line.size() > 1 && std::find(ids.begin(), ids.end(), line.substr(1)) == ids.end())
      ids.push_back(line.substr(1));
  }
  return ids;
}

TEST_F(GioAnswers, MailHandlersAsGioListsThem) {
  const std::string mail = "MimeType=x-scheme-handler/mailto;\nExec=" + mRecorder.string() + " %u\n";
  Entry(mSystemApps, "mail-a.desktop", mail);
  Entry(mSystemApps, "mail-b.desktop", mail);
  Entry(mSystemApps, "not-shown.desktop", mail + "NoDisplay=true\n");
  Entry(mSystemApps, "viewer.desktop", "MimeType=image/jpeg;\nExec=" + mRecorder.string() + " %f\n");
  Entry(mUserApps, "user-mail.desktop", mail);
  ASSERT_EQ(0, wxtest::Run("update-desktop-database '" + mSystemApps.string() + "' && update-desktop-database '" +
                           mUserApps.string() + "'"));
  wxtest::WriteFile(mRoot / ".config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=mail-b.desktop\n");

  std::vector<std::string> gio = GioMimeIds(Gio("mime x-scheme-handler/mailto"));
  ASSERT_FALSE(gio.empty());
  EXPECT_EQ(gio.front(), "mail-b.desktop");
  std::erase(gio, "not-shown.desktop");
  std::vector<std::string> ours;
  for (const std::string& path : LSApplicationsForURLScheme("mailto")) ours.push_back(fs::path(path).filename().string());
  EXPECT_EQ(ours, gio);
  EXPECT_EQ(ours.size(), 3u);
}

TEST_F(GioAnswers, AnEntryWithEscapesInItsExecLineRunsAsGioRunsIt) {
  const fs::path entry = Entry(mUserApps, "escaped.desktop",
                               "MimeType=x-scheme-handler/mailto;\nExec=" + mRecorder.string() +
                                   " \"q\\\\\"uote\" \"dol\\\\$lar\" %F\n");
  const fs::path file = mRoot / "Mail0001.JPG";
  wxtest::WriteFile(file, "jpeg");
  std::string validation;
  ASSERT_EQ(0, wxtest::Run("desktop-file-validate '" + entry.string() + "' 2>&1", &validation)) << validation;

  // Offered in the chooser and taken as an application that runs here.
  EXPECT_TRUE(LSPathIsOffered(entry.string()));
  bool native = false;
  EXPECT_TRUE(LSPathIsApplication(entry.string(), &native));
  EXPECT_TRUE(native);

  Gio("launch '" + entry.string() + "' '" + file.string() + "'");
  const std::string byGio = wxtest::WaitForLines(mRoot / "record.txt", 1);
  fs::remove(mRoot / "record.txt");
  ASSERT_EQ(ProcessOpenDocuments(wxtest::Launched(entry), {file.string()}), noErr);
  const std::string byUs = wxtest::WaitForLines(mRoot / "record.txt", 1);
  EXPECT_EQ(byUs.substr(0, byUs.find('#')), byGio.substr(0, byGio.find('#')));
  EXPECT_EQ(byUs, "|q\"uote|dol$lar|" + file.string() + "#\n");
}

}  // namespace

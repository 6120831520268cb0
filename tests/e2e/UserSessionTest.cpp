// Each row starts a function as a user does, by a click on the main window or by a push of a
// scanner button, and checks the files it wrote with outside tools.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/Xvfb.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// A click at a point of a window, from its left and top edges (from its right and bottom
// edges where negative); or, with a second point, a press there held while the pointer moves
// to the second (a popup menu's item). Text given is then typed; "{pictures}" in it stands for
// the pictures folder.
struct DialogClick {
  constexpr DialogClick(int x, int y, int toX = -1, int toY = -1) : x(x), y(y), toX(toX), toY(toY) {}
  constexpr DialogClick(Point at, Point to = {-1, -1}, const char* typed = "")
      : x(at.x), y(at.y), toX(to.x), toY(to.y), typed(typed) {}
  int x, y;
  int toX, toY;
  const char* typed = "";
};

// The clicks in one window: the function's dialog where no size is given, else the next window
// whose layout has that size to show (an alert, a prompt, a sub-dialog), which then goes unless
// it stays open; or, once that window shows, scanner-button pushes in place of clicks.
struct Step {
  int width = 0, height = 0;
  std::vector<DialogClick> clicks = {};
  bool staysOpen = false;
  std::vector<std::string> pushes = {};
};

struct Row {
  const char* name;
  // A file a Debian package ships, copied into the pictures folder before the program starts.
  const char* shipped = "";
  // The pictures folder xdg-user-dirs names (below the home), where the files then go.
  const char* userPictures = "";
  // The scanner-button pushes (the tool's arguments), each must reach the program.
  std::vector<std::string> pushes = {};
  // Or the main window's button clicked, opening its dialog (its title).
  const char* click = "";
  const char* dialog = "";
  // Then the clicks in the dialog and in the windows that show after it, in turn.
  std::vector<Step> steps = {};
  // What is written: where (printed, else saved), the ending of the names, how many files.
  bool printed = false;
  const char* ending = "";
  size_t files = 1;
  // Commands each file must pass; "{}" is the file, "{shipped}" the package's file as it
  // ships, "{pictures}" the pictures folder, "{preferences}" a command printing the preferences file, "{ref}" a scan of the SANE
  // test device by scanimage with the arguments `reference`.
  std::vector<std::string> checks = {};
  const char* reference = "";
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// `text` with each "{name}" of `values` replaced.
std::string Expanded(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values)
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
      text.replace(at, name.size(), value);
  return text;
}

// Points are those of Layouts.h. The Save dialog's file types (the menu opens over the popup
// with the chosen type, JPEG at first, under the pointer):
constexpr DialogClick kSaveAsTiff = {kSaveFileType, {220, 155}};
constexpr DialogClick kSaveAsPdf = {kSaveFileType, {220, 173}};
constexpr DialogClick kSaveAsMultiPagePdf = {kSaveFileType, {220, 191}};
constexpr DialogClick kSaveAddingToPdf = {kSaveFileType, {220, 209}};

// The note that a page was straightened, and its OK.
const Step kStraightened = {340, 110, {{-56, -25}}};
// A question's OK.
const Step kConfirmed = {420, 132, {{-61, -27}}};
// A notice's OK.
const Step kNoticeRead = {420, 150, {{-61, -25}}};
// The prompt after each page of a run of several: scan the next page, or finish (by a click,
// or by the scanner's seventh button).
const Step kScanNextPage = {420, 132, {{-66, -27}}};
const Step kFinishPages = {420, 132, {{-162, -27}}};
const Step kFinishPagesByButton = {.width = 420, .height = 132, .pushes = {"--button 7"}};
// The PDF options taken as they stand (the text made searchable, by default).
const Step kPdfOptionsKept = {400, 236, {{341, 211}}};
// The Save dialog closed, its settings kept in the preferences.
const Step kSaveClosed = {460, 410, {{303, 381}}};
// The chooser with a location typed and chosen.
Step Choosing(const char* location) { return {440, 360, {DialogClick({271, 300}, {-1, -1}, location), {381, 337}}}; }
// The page layout printing its page (to the chosen printer at once), which stays open, then
// finished with.
const Step kLayoutPrint = {620, 568, {{471, 551}}, true};
const Step kLayoutFinish = {620, 568, {{561, 551}}};

const std::vector<std::string> kOnePagePdf = {"qpdf --check {}", "pdfinfo {} | grep -q '^Pages: *1$'"};

const Row kRows[] = {
    {.name = "CopyByTheFirstScannerButtonPrints", .pushes = {"--button 1"}, .printed = true, .ending = ".pdf", .checks = kOnePagePdf},
    {.name = "PushesWithinASecondAreEachHandled",
     // Buttons with no function, each only telling the program the scanner, then Copy's: every
     // push after the first falls into the same second as the one before.
     .pushes = {"--button 9", "--button 9", "--button 9", "--button 9", "--button 9", "--button 9", "--button 9", "--button 9",
                "--button 9", "--button 1"},
     .printed = true,
     .ending = ".pdf",
     .checks = kOnePagePdf},
    {.name = "SaveByAClickWritesAJpeg",
     .click = "Save",
     .dialog = "Save",
     .steps = {{.clicks = {kForward, kSaveScan}}},
     .ending = ".JPG",
     // The test device's 200 mm square at 300 dpi.
     .checks = {"djpeg {} > /dev/null", "exiftool -validate -error -warning {} | grep -q 'Validate *: OK'",
                "identify -format '%w %h' {} | grep -qx '2362 2362'"}},
    {.name = "SaveByAClickWritesIntoThePicturesFolderOfUserDirs",
     .userPictures = "Bilder",
     .click = "Save",
     .dialog = "Save",
     .steps = {{.clicks = {kForward, kSaveScan}}},
     .ending = ".JPG",
     .checks = {"djpeg {} > /dev/null"}},
    {.name = "SaveByAClickWritesATiffOfTheScannedPixels",
     .click = "Save",
     .dialog = "Save",
     .steps = {{.clicks = {kForward, kSaveAsTiff, kSaveScan}}},
     .ending = ".TIF",
     // A4 at 300 dpi, as much of it as the test device's 200 mm square holds.
     .checks = {"tiffinfo {} > /dev/null", "compare -metric AE {} {ref} null: 2>&1 | grep -qx 0"},
     .reference = "--mode Color --resolution 300 -l 0 -t 0 -x 200 -y 200"},
    {.name = "SaveByAClickWritesAPdf",
     .click = "Save",
     .dialog = "Save",
     .steps = {{.clicks = {kForward, kSaveAsPdf, kSaveScan}}, kStraightened},
     .ending = ".PDF",
     .checks = kOnePagePdf},
    {.name = "SaveByAClickWritesAMultiPagePdf",
     .click = "Save",
     .dialog = "Save",
     // The first page makes the file, the second is added to it.
     .steps = {{.clicks = {kForward, kSaveAsMultiPagePdf, kSaveScan}}, kScanNextPage, kStraightened, kFinishPages, kStraightened},
     .ending = ".PDF",
     .checks = {"qpdf --check {}", "pdfinfo {} | grep -q '^Pages: *2$'"}},
    {.name = "SaveByAClickAddsAPageToAShippedPdf",
     .shipped = "/usr/share/cups/data/default-testpage.pdf",
     .click = "Save",
     .dialog = "Save",
     .steps = {{.clicks = {kForward, kSaveAddingToPdf, kSaveChoose}}, Choosing("{pictures}/default-testpage.pdf"),
               {.clicks = {kSaveScan}}, kConfirmed, kFinishPages, kStraightened},
     // The pages go into a new copy beside the chosen PDF, which stays as it was.
     .ending = ".PDF",
     .checks = {"qpdf --check {}",
                "test $(pdfinfo {} | sed -n 's/^Pages: *//p') -eq $(( $(pdfinfo {shipped} | sed -n 's/^Pages: *//p') + 1 ))",
                "cmp {shipped} '{pictures}/default-testpage.pdf'"}},
    {.name = "SaveByAClickWritesAPdfWithItsTextRecognised",
     .click = "Save",
     .dialog = "Save",
     .steps = {{.clicks = {kForward, kSaveAsPdf, kSaveOptions}}, kPdfOptionsKept, {.clicks = {kSaveScan}}, kStraightened,
               kSaveClosed},
     .ending = ".PDF",
     // The test device's page holds no words, so no layer of them can be shown: the run had its
     // text recognised in English (a file is written only once the engine and language opened),
     // and the layer adds nothing that is not on the page.
     .checks = {"qpdf --check {}", "pdfinfo {} | grep -q '^Pages: *1$'",
                "{preferences} | grep -qx 'PREF_SAVE.kPDF.kLanguageOption = 1'",
                "{preferences} | grep -qx 'PREF_SAVE.kPDF.kLanguage = 1'", "pdffonts {} > /dev/null",
                "test -z \"$(pdftotext {} - | tr -d '[:space:]')\""}},
    {.name = "PrintByAClickPrintsTheLaidOutPage",
     .click = "Print",
     .dialog = "Print",
     .steps = {{.clicks = {kForward, kPrintScan}}, kLayoutPrint, kLayoutFinish},
     .printed = true,
     .ending = ".pdf",
     .checks = kOnePagePdf},
    {.name = "FileByAClickWritesAPdf",
     .click = "File",
     .dialog = "File",
     .steps = {{.clicks = {kForward, kFileScan}}, kFinishPages, kStraightened},
     .ending = ".PDF",
     .checks = kOnePagePdf},
    {.name = "FileByTheFourthScannerButtonWritesAPdf",
     .pushes = {"--button 4"},
     .steps = {kNoticeRead, kFinishPagesByButton, kStraightened},
     .ending = ".PDF",
     .checks = kOnePagePdf},
    {.name = "CopyByAClickPrints",
     .click = "Copy",
     .dialog = "Copy",
     .steps = {{.clicks = {kForward, kCopyStart}}},
     .printed = true,
     .ending = ".pdf",
     .checks = kOnePagePdf},
};

// A session that plays rows.
class RowPlayer : public UserSession {
 protected:
  // The click at a point of `window`, its text typed.
  void ClickAt(const Rect& window, const DialogClick& click) {
    const auto x = [&](int at) { return window.x + (at < 0 ? window.width + at : at); };
    const auto y = [&](int at) { return window.y + (at < 0 ? window.height + at : at); };
    if (click.toX < 0)
      Click(x(click.x), y(click.y));
    else
      Choose(x(click.x), y(click.y), x(click.toX), y(click.toY));
    if (*click.typed) Type(Expanded(click.typed, {{"{pictures}", PicturesFolder().string()}}));
  }

  // The desktop's opener, which only notes that it was started.
  void UseNotingOpener() {
    const fs::path opener = Root() / "opener";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > '" << Opened().string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    AddEnvironment("WX_OPENER=" + opener.string());
  }
  fs::path Opened() const { return Root() / "opened.txt"; }
  // The records of the program's runs, each listing the hidden files one run is writing.
  std::vector<fs::path> RunRecords() const { return FilesIn(Root() / ".local/share/wendrix/Temporaries", ""); }

  // The row's pushes, the click on the main window and the steps, on the started program.
  void Play(const Row& row) {
    Screenshot("started");
    for (const std::string& push : row.pushes) EXPECT_EQ(0, PushButton(push)) << push;
    Rect dialog;
    if (*row.click) {
      ASSERT_TRUE(OpenFunction(row.click, row.dialog, &dialog)) << "the " << row.dialog << " dialog opens";
      Screenshot("dialog");
    }
    for (const Step& step : row.steps) {
      Rect window = dialog;
      if (step.width > 0) {
        ASSERT_TRUE(WaitForWindowSized(step.width, step.height, &window))
            << "a window of " << step.width << " x " << step.height << " shows";
        EXPECT_TRUE(WaitForStillScreen());
        Screenshot("window");
      }
      for (const DialogClick& click : step.clicks) {
        EXPECT_TRUE(WaitForStillScreen());
        ClickAt(window, click);
      }
      for (const std::string& push : step.pushes) EXPECT_EQ(0, PushButton(push)) << push;
      if (step.width > 0 && !step.staysOpen) {
        ASSERT_TRUE(WaitForWindowGone(window)) << "the window of " << step.width << " x " << step.height << " goes";
      }
    }
  }
};

class UserRow : public RowPlayer, public ::testing::WithParamInterface<Row> {};

TEST_P(UserRow, WritesWhatTheUserAskedFor) {
  const Row& row = GetParam();
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
  if (*row.shipped) {
    if (!fs::exists(row.shipped)) GTEST_SKIP() << row.shipped << " is not installed";
    fs::create_directories(PicturesFolder());
    fs::copy_file(row.shipped, PicturesFolder() / fs::path(row.shipped).filename());
  }
  if (*row.userPictures) {
    // Named by the desktop's own tool, as a session's first login names it.
    const fs::path folder = Root() / row.userPictures;
    fs::create_directories(folder);
    const std::string command = "HOME='" + Root().string() + "' XDG_CONFIG_HOME='" + (Root() / ".config").string() +
                                "' xdg-user-dirs-update --set PICTURES '" + folder.string() + "'";
    ASSERT_EQ(0, wxtest::Run(command)) << command;
  }
  StartProgram();
  if (HasFatalFailure()) return;
  Play(row);
  if (HasFatalFailure()) return;
  const fs::path folder = row.printed ? PrintFolder() : *row.userPictures ? Root() / row.userPictures : PicturesFolder();
  const std::vector<fs::path> files = WaitForFiles(folder, row.ending, row.files);
  Screenshot("done");
  ASSERT_EQ(row.files, files.size()) << "files ending in " << row.ending << " below " << folder;
  if (*row.userPictures) {
    EXPECT_FALSE(fs::exists(PicturesFolder())) << "no second pictures folder is made";
  }
  const fs::path reference = Root() / "reference.tif";
  if (*row.reference) {
    ASSERT_TRUE(ScanReference(row.reference, reference));
  }
  for (const fs::path& file : files) {
    fs::copy_file(file, wxtest::OutputDir("e2e") / (std::string(row.name) + "-" + file.filename().string()),
                  fs::copy_options::overwrite_existing);
    for (const std::string& check : row.checks) {
      const std::string command = Expanded(check, {{"{}", "'" + file.string() + "'"},
                                                   {"{ref}", "'" + reference.string() + "'"},
                                                   {"{shipped}", "'" + std::string(row.shipped) + "'"},
                                                   {"{pictures}", PicturesFolder().string()},
                                                   {"{preferences}", "'" WX_E2E_PREFS_DUMP "' '" + PreferencesFile().string() + "'"}});
      std::string out;
      EXPECT_EQ(0, wxtest::Run(command, &out)) << command << "\n" << out;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, UserRow, ::testing::ValuesIn(kRows), [](const auto& info) { return std::string(info.param.name); });

// ---- A French user's files ----

class FrenchSave : public RowPlayer {};

// Save, in French, names the page after the French default name, its accent intact on the disk.
TEST_F(FrenchSave, NamesThePageInFrench) {
  UseLanguage("F");
  StartProgram();
  if (HasFatalFailure()) return;
  Play({.name = "FrenchSave", .click = "Save", .dialog = "Enregistrer", .steps = {{.clicks = {kForward, kSaveScan}}}});
  if (HasFatalFailure()) return;
  const std::vector<fs::path> files = WaitForFiles(PicturesFolder(), ".JPG", 1);
  Screenshot("done");
  ASSERT_EQ(1u, files.size());
  const std::string name = files.front().filename().string();
  EXPECT_EQ(name.rfind("Numérisation", 0), 0u) << name;
  EXPECT_EQ(0, wxtest::Run("djpeg '" + files.front().string() + "' > /dev/null"));
}

// ---- Quit requests from outside ----

// The prompt for a run's next page, left open.
const Step kNextPagePrompt = {.width = 420, .height = 132, .staysOpen = true};

// The note that a page was straightened, left open.
const Step kStraightenedUp = {.width = 340, .height = 110, .staysOpen = true};

// SIGTERM (a logout, a shutdown, `kill`) once a scan has run, so once the SANE test device has
// set the signal back to its default action in its reader thread: after a saved page, at the
// prompt for a run's next page, with an alert up, and with Settings open. The program quits
// as its Quit command does: the main window's place is kept in the preferences, the scanned
// pages go, the run's record goes, and no other program is started from the request on.
const Row kQuitRows[] = {
    {.name = "AfterASavedPage", .click = "Save", .dialog = "Save", .steps = {{.clicks = {kForward, kSaveAsTiff, kSaveScan}}}, .ending = ".TIF"},
    {.name = "AtTheNextPagePrompt", .click = "File", .dialog = "File", .steps = {{.clicks = {kForward, kFileScan}}, kNextPagePrompt}, .files = 0},
    {.name = "WithAnAlertUp",
     .click = "File",
     .dialog = "File",
     .steps = {{.clicks = {kForward, kFileScan}}, kFinishPages, kStraightenedUp},
     .files = 0},
    {.name = "WithSettingsUp", .click = "Settings", .dialog = "Settings", .files = 0},
};

class QuitRow : public UserRow {};

TEST_P(QuitRow, SigtermQuitsAsTheQuitCommandDoes) {
  const Row& row = GetParam();
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
  UseNotingOpener();
  StartProgram();
  if (HasFatalFailure()) return;
  wxtest::Run("DISPLAY=" + Display() + " xdotool search --onlyvisible --name '^Wendrix$' windowmove 120 90");
  Play(row);
  if (HasFatalFailure()) return;
  if (row.files > 0) {
    EXPECT_EQ(row.files, WaitForFiles(PicturesFolder(), row.ending, row.files).size());
  }
  Screenshot("asked to quit");
  const bool openedBefore = fs::exists(Opened());
  const int status = EndProgram(SIGTERM, 90);
  EXPECT_TRUE(RunRecords().empty()) << "the run's record stays: " << RunRecords().front();
  if (!openedBefore) {
    EXPECT_FALSE(fs::exists(Opened())) << "a program was started after the quit request";
  }
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  const std::string dump = "'" WX_E2E_PREFS_DUMP "' '" + PreferencesFile().string() + "'";
  EXPECT_EQ(0, wxtest::Run(dump + " | grep -qx 'PREF_ALL.kWindowLeft = 120'")) << "the window's place is kept";
  EXPECT_EQ(0, wxtest::Run(dump + " | grep -qx 'PREF_ALL.kWindowTop = 90'")) << "the window's place is kept";
  EXPECT_TRUE(FilesIn(ScanTemporaryFolder(), "").empty()) << "scanned pages left in " << ScanTemporaryFolder();
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, QuitRow, ::testing::ValuesIn(kQuitRows), [](const auto& info) { return std::string(info.param.name); });

// SIGTERM while Save asks whether to add the pages to the PDF the user chose, as its Scan
// button starts, or as the preview's Save writes the pages scanned: the question is answered as
// its Cancel, as a click on Cancel answers it, so the chosen PDF stays as it was and no copy of
// it is made; the program then quits as its Quit does.
class AddToPdfQuestion : public RowPlayer, public ::testing::WithParamInterface<bool> {};

TEST_P(AddToPdfQuestion, SigtermAnswersItAsCancelAndAddsNothing) {
  const bool preview = GetParam();
  const fs::path shipped = "/usr/share/cups/data/default-testpage.pdf";
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
  if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
  const fs::path chosen = PicturesFolder() / shipped.filename();
  fs::create_directories(PicturesFolder());
  fs::copy_file(shipped, chosen);
  StartProgram();
  if (HasFatalFailure()) return;
  const Step question = {.width = 420, .height = 132, .staysOpen = true};
  std::vector<Step> steps = {{.clicks = {kForward, kSaveAddingToPdf, kSaveChoose}}, Choosing("{pictures}/default-testpage.pdf")};
  steps.push_back(preview ? Step{.clicks = {kSavePreview, kSaveScan}} : Step{.clicks = {kSaveScan}});
  if (preview) {
    steps.insert(steps.end(), {kFinishPages, kStraightened});
  } else {
    steps.push_back(question);
  }
  Play({.name = "AskedToAdd", .click = "Save", .dialog = "Save", .steps = steps});
  if (HasFatalFailure()) return;
  if (preview) {
    Rect window;
    ASSERT_TRUE(WaitForWindow("Preview", &window, 120)) << "the preview opens";
    EXPECT_TRUE(WaitForStillScreen());
    ClickAt(window, kPreviewSend);
    ASSERT_TRUE(WaitForWindowSized(question.width, question.height, &window)) << "the question shows";
  }
  Screenshot("asked to quit");
  const int status = EndProgram(SIGTERM, 90);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_EQ(wxtest::ReadBytes(chosen), wxtest::ReadBytes(shipped));
  EXPECT_EQ(FilesIn(PicturesFolder(), ""), std::vector<fs::path>{chosen}) << "files in the pictures folder";
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, AddToPdfQuestion, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InThePreview" : "AsTheScanStarts"; });

// ---- Names as Save tells them ----

class SaveNames : public RowPlayer {
 protected:
  void SetUp() override {
    RowPlayer::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
  }
  // The words of the window that shows once `act` has run, once it is still.
  std::string TextOfWindowAfter(const std::function<void()>& act, Rect* window) {
    if (!NewWindowAfter(act, window)) return "";
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("told");
    std::string text = TextIn(*window);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  }
};

// The file name's field, from its right end: the name there is taken away and another typed.
constexpr DialogClick kSaveNameEnd = {366, 302};

// A name with a colon is told as one with a character a name cannot hold, and nothing is
// scanned. Escape, which the alert (OK alone) has no use for, leaves it and the dialog beneath
// as they are.
TEST_F(SaveNames, AColonIsToldAsTheCharacterItIs) {
  StartProgram();
  if (HasFatalFailure()) return;
  Play({.name = "Named", .click = "Save", .dialog = "Save", .steps = {{.clicks = {kForward, kSaveNameEnd}}}});
  if (HasFatalFailure()) return;
  Key("--repeat 31 BackSpace");
  Type("a:b");
  Rect save, alert;
  ASSERT_TRUE(WaitForWindow("Save", &save));
  EXPECT_TRUE(WaitForStillScreen());
  const std::string text = TextOfWindowAfter([&] { ClickAt(save, kSaveScan); }, &alert);
  EXPECT_NE(std::string::npos, text.find("cannot contain a colon")) << text;
  Key("Escape");
  EXPECT_FALSE(WaitForWindowGone(alert, 3)) << "Escape answered the alert";
  EXPECT_TRUE(ProgramRuns()) << "the program ended";
  EXPECT_FALSE(WindowsTitled("Save").empty()) << "Escape went through the alert to the dialog beneath";
  Key("Return");
  EXPECT_TRUE(WaitForWindowGone(alert));
  EXPECT_TRUE(WaitForWindow("Save", &save, 30)) << "the dialog stays for another name";
  EXPECT_TRUE(FilesIn(PicturesFolder(), "").empty()) << "something was scanned";
}

// The question before pages are added to a PDF names it; a long name is shortened there to
// its first characters and an ellipsis.
TEST_F(SaveNames, ALongPdfNameIsShortenedWithAnEllipsis) {
  const fs::path shipped = "/usr/share/cups/data/default-testpage.pdf";
  if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
  // Thirty characters to the space after "2026", then the rest.
  const std::string name = "Harbour survey east pier 2026 final copy.pdf";
  fs::create_directories(PicturesFolder());
  fs::copy_file(shipped, PicturesFolder() / name);
  const std::string location = "{pictures}/" + name;
  StartProgram();
  if (HasFatalFailure()) return;
  Play({.name = "AddingTo",
        .click = "Save",
        .dialog = "Save",
        .steps = {{.clicks = {kForward, kSaveAddingToPdf, kSaveChoose}}, Choosing(location.c_str())}});
  if (HasFatalFailure()) return;
  Rect save, question;
  ASSERT_TRUE(WaitForWindow("Save", &save));
  EXPECT_TRUE(WaitForStillScreen());
  const std::string text = TextOfWindowAfter([&] { ClickAt(save, kSaveScan); }, &question);
  EXPECT_NE(std::string::npos, text.find("Harbour survey east pier 2026")) << text;
  EXPECT_EQ(std::string::npos, text.find("final")) << text;
  EXPECT_TRUE(text.find("2026 \xE2\x80\xA6") != std::string::npos || text.find("2026 ...") != std::string::npos) << text;
  Key("Escape");
  EXPECT_TRUE(WaitForWindowGone(question));
  EXPECT_EQ(wxtest::ReadBytes(PicturesFolder() / name), wxtest::ReadBytes(shipped)) << "Cancel added to the PDF";
}

// The X server ends at the prompt for a run's next page (the user's session ended): the
// pages scanned so far are written as finishing the run writes them, and the program ends,
// starting no other program and leaving no record of its run.
const Row kScreenLostRows[] = {
    {.name = "OnePageScanned",
     .click = "File",
     .dialog = "File",
     .steps = {{.clicks = {kForward, kFileScan}}, kNextPagePrompt},
     .ending = ".PDF",
     .checks = kOnePagePdf},
    {.name = "TwoPagesScanned",
     .click = "File",
     .dialog = "File",
     .steps = {{.clicks = {kForward, kFileScan}}, kScanNextPage, kStraightened, kNextPagePrompt},
     .ending = ".PDF",
     .checks = {"qpdf --check {}", "pdfinfo {} | grep -q '^Pages: *2$'"}},
};

class ScreenLostRow : public UserRow {};

TEST_P(ScreenLostRow, ThePagesAreWrittenAndTheProgramEnds) {
  const Row& row = GetParam();
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
  wxtest::Xvfb own;
  ASSERT_TRUE(own.ok());
  UseDisplay(own);
  UseNotingOpener();
  StartProgram();
  if (HasFatalFailure()) return;
  Play(row);
  if (HasFatalFailure()) return;
  Screenshot("screen ends");
  own.Stop();
  int status = 0;
  ASSERT_TRUE(WaitForEnd(&status, kPagesWrittenSeconds)) << "the program ends";
  EXPECT_TRUE(WIFEXITED(status)) << "wait status " << status;
  const std::vector<fs::path> files = FilesIn(PicturesFolder(), row.ending);
  ASSERT_EQ(1u, files.size()) << "the run's PDF is written";
  for (const std::string& check : row.checks) {
    const std::string command = Expanded(check, {{"{}", "'" + files[0].string() + "'"}});
    std::string out;
    EXPECT_EQ(0, wxtest::Run(command, &out)) << command << "\n" << out;
  }
  EXPECT_FALSE(fs::exists(Opened())) << "a program was started after the screen went";
  EXPECT_TRUE(RunRecords().empty()) << "the run's record stays: " << RunRecords().front();
  EXPECT_TRUE(FilesIn(ScanTemporaryFolder(), "").empty()) << "scanned pages left in " << ScanTemporaryFolder();
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ScreenLostRow, ::testing::ValuesIn(kScreenLostRows),
                         [](const auto& info) { return std::string(info.param.name); });

class ScreenGone : public RowPlayer {
 protected:
  void SetUp() override {
    RowPlayer::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
    ASSERT_TRUE(mServer.ok());
    UseDisplay(mServer);
    UseNotingOpener();
  }
  void TearDown() override {
    mServer.Signal(SIGCONT);
    RowPlayer::TearDown();
  }
  std::string Stages() const {
    std::ifstream in(Root() / "stages.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Under the window manager the run names, as the test program's own server.
  wxtest::Xvfb mServer{wxtest::Xvfb::Get().windowManager()};
};

// The X server stops answering, then goes, while a page of a File run is written and the note
// that it was straightened is being made (its window described to the screen): the screen's
// loss is noticed there too, and the quit asked then writes the page and ends the program,
// which spins nowhere.
TEST_F(ScreenGone, WhileAnAlertIsMadeThePagesAreWrittenAndTheProgramEnds) {
  AddEnvironment("WX_STAGE_LOG=" + (Root() / "stages.log").string());
  StartProgram();
  if (HasFatalFailure()) return;
  Play({.name = "FileRun", .click = "File", .dialog = "File", .steps = {{.clicks = {kForward, kFileScan}}, kNextPagePrompt}});
  if (HasFatalFailure()) return;
  Rect prompt;
  ASSERT_TRUE(WaitForWindowSized(kNextPagePrompt.width, kNextPagePrompt.height, &prompt));
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(prompt, {kFinishPages.clicks[0].x, kFinishPages.clicks[0].y});
  EXPECT_TRUE(WaitForWindowGone(prompt));
  mServer.Signal(SIGSTOP);
  // The note comes right after the page is straightened; its making waits on the frozen server.
  EXPECT_TRUE(WaitUntil([&] { return Stages().find("page straightened") != std::string::npos; }, 120)) << Stages();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  mServer.Signal(SIGKILL);
  Signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(WaitForEnd(&status, kPagesWrittenSeconds)) << "the program ends";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
  const std::vector<fs::path> files = FilesIn(PicturesFolder(), ".PDF");
  ASSERT_EQ(1u, files.size()) << "the run's PDF is written";
  for (const std::string& check : kOnePagePdf) {
    const std::string command = Expanded(check, {{"{}", "'" + files[0].string() + "'"}});
    std::string out;
    EXPECT_EQ(0, wxtest::Run(command, &out)) << command << "\n" << out;
  }
  EXPECT_TRUE(RunRecords().empty()) << "the run's record stays: " << RunRecords().front();
  EXPECT_TRUE(FilesIn(ScanTemporaryFolder(), "").empty()) << "scanned pages left in " << ScanTemporaryFolder();
}

// The X server frozen, SIGTERM ends an idle program through the watchdog: with a failure,
// since the quit never ran its course.
TEST_F(ScreenGone, AQuitTheScreenHoldsUpEndsWithAFailure) {
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  mServer.Signal(SIGSTOP);
  Signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(WaitForEnd(&status, 60)) << "the program ends";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
}

// ---- A save killed while it writes, a disk that fills ----

const Row kSaveTiff = {.name = "SaveATiff", .click = "Save", .dialog = "Save", .steps = {{.clicks = {kForward, kSaveAsTiff, kSaveScan}}}};

// The program's hidden temporary files below `folder`.
std::vector<fs::path> HiddenTemporaries(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with(".wx-new-")) found.push_back(it->path());
  return found;
}

class WriteFault : public RowPlayer {
 protected:
  void SetUp() override {
    RowPlayer::SetUp();
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
  }
};

// SIGKILL (a crash, the out-of-memory killer) while a TIFF is being written into the pictures
// folder of the day: the next start removes the hidden file the write left there.
TEST_F(WriteFault, AStartRemovesWhatAWriterKilledHalfwayLeft) {
  StartProgram();
  if (HasFatalFailure()) return;
  Play(kSaveTiff);
  if (HasFatalFailure()) return;
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  while (HiddenTemporaries(PicturesFolder()).empty() && std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EndProgram(SIGKILL, 20);
  ASSERT_FALSE(HiddenTemporaries(PicturesFolder()).empty()) << "the program was killed while it wrote";
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  const std::vector<fs::path> left = HiddenTemporaries(Root());
  EXPECT_TRUE(left.empty()) << left.front();
}

// The pictures folder on a disk of its own (a small memory disk) that, once the scan has
// started (past the check of the free space), fills up or becomes read-only: the alert says
// what is wrong, and no part of the page is left in the pictures folder.
struct DiskFault {
  const char* name;
  // What makes the disk mounted at {} fail.
  const char* command;
  const char* said;
};

void PrintTo(const DiskFault& fault, std::ostream* out) { *out << fault.name; }

const DiskFault kDiskFaults[] = {
    // All but 2 MB taken: far less than the page.
    {"DiskFull", "fallocate -l $(( $(stat -f -c '%a * %S' {}) - 2097152 )) {}/.filler", "is full"},
    {"DiskReadOnly", "mount -o remount,ro {}", "read-only"},
};

class DiskFaultRow : public WriteFault, public ::testing::WithParamInterface<DiskFault> {
 protected:
  void TearDown() override {
    WriteFault::TearDown();
    if (mMounted) umount2(PicturesFolder().c_str(), MNT_DETACH);
  }
  bool mMounted = false;
};

TEST_P(DiskFaultRow, TheAlertSaysWhyAndNothingIsLeft) {
  const DiskFault& fault = GetParam();
  fs::create_directories(PicturesFolder());
  if (mount("tmpfs", PicturesFolder().c_str(), "tmpfs", 0, "size=256m") != 0) GTEST_SKIP() << "cannot mount a disk here";
  mMounted = true;
  StartProgram();
  if (HasFatalFailure()) return;
  Play(kSaveTiff);
  if (HasFatalFailure()) return;
  // The scan has started once its first page is being written in the temporary folder.
  ASSERT_TRUE(WaitUntil([&] { return !FilesIn(ScanTemporaryFolder(), ".dat").empty(); }, 120)) << "the scan starts";
  const std::string disk = "'" + PicturesFolder().string() + "'";
  std::string out;
  ASSERT_EQ(0, wxtest::Run(Expanded(fault.command, {{"{}", disk}}) + " 2>&1", &out)) << out;
  Rect alert;
  ASSERT_TRUE(WaitForAlert("Save", &alert)) << "an alert shows";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("alert");
  const std::string text = TextIn(alert);
  EXPECT_NE(text.find(fault.said), std::string::npos) << text;
  EXPECT_NE(text.find("~/Pictures"), std::string::npos) << text;
  Key("Return");
  EXPECT_TRUE(WaitForWindowGone(alert));
  EXPECT_TRUE(FilesIn(PicturesFolder(), ".TIF").empty());
  EXPECT_TRUE(HiddenTemporaries(PicturesFolder()).empty());
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, DiskFaultRow, ::testing::ValuesIn(kDiskFaults), [](const auto& info) { return std::string(info.param.name); });


// ---- A save killed at each of its steps ----

// A Save by a click: its clicks in the dialog, the windows answered after them, the ending of
// its file's name and a command that passes only for a whole file of it ("{}" the file).
struct KilledSave {
  const char* name;
  std::vector<DialogClick> clicks;
  std::vector<Step> then;
  const char* ending;
  const char* whole;
};

void PrintTo(const KilledSave& save, std::ostream* out) { *out << save.name; }

const KilledSave kKilledSaves[] = {
    {"JpegWithExif", {kForward, kSaveScan}, {}, ".JPG",
     "djpeg {} > /dev/null && exiftool -validate -error -warning {} | grep -q 'Validate *: OK' && "
     "test -n \"$(exiftool -s3 -ExifVersion {})\""},
    {"Tiff", {kForward, kSaveAsTiff, kSaveScan}, {}, ".TIF", "test -z \"$(tiffinfo -D {} 2>&1 > /dev/null)\""},
    {"Pdf", {kForward, kSaveAsPdf, kSaveScan}, {kStraightened}, ".PDF", "qpdf --check {} > /dev/null"},
};

// The regular files below `folder` and their bytes.
std::map<fs::path, std::vector<uint8_t>> Contents(const fs::path& folder) {
  std::map<fs::path, std::vector<uint8_t>> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files[it->path()] = wxtest::ReadBytes(it->path());
  return files;
}

// Files made in a folder (not renamed into it), counted as inotify tells of them.
class FilesMade {
 public:
  explicit FilesMade(const fs::path& folder) : mFd(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (mFd >= 0 && inotify_add_watch(mFd, folder.c_str(), IN_CREATE) < 0) {
      close(mFd);
      mFd = -1;
    }
  }
  ~FilesMade() {
    if (mFd >= 0) close(mFd);
  }
  FilesMade(const FilesMade&) = delete;
  FilesMade& operator=(const FilesMade&) = delete;
  bool Watching() const { return mFd >= 0; }
  // Waits up to `ms` for news; the files made so far.
  size_t Count(int ms) {
    pollfd ready{mFd, POLLIN, 0};
    if (poll(&ready, 1, ms) != 1) return mCount;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(mFd, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (!(event->mask & IN_ISDIR)) ++mCount;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    return mCount;
  }

 private:
  int mFd;
  size_t mCount = 0;
};

class KilledSaveRow : public WriteFault, public ::testing::WithParamInterface<KilledSave> {
 protected:
  fs::path StageLog() const { return Root() / "stages.log"; }
  // Whether the program's stage log tells that the save's page was written.
  bool PageWritten() const {
    std::ifstream log(StageLog());
    for (std::string line; std::getline(log, line);)
      if (line.ends_with(" page written")) return true;
    return false;
  }
  // A first start each time, so the dialog offers its file types as the clicks expect.
  void StartAfresh() {
    fs::remove(PreferencesFile());
    fs::remove(StageLog());
    StartProgram();
  }
  void PlaySave() {
    Play({.name = GetParam().name, .click = "Save", .dialog = "Save", .steps = {{.clicks = GetParam().clicks}}});
  }
  // The save's later windows answered as they come, until the `made`-th file is made in the
  // watched folder (the program is then killed at once: true) or the page is written (false).
  bool KillAtFileMade(FilesMade& files, size_t made) {
    std::vector<Step> then = GetParam().then;
    // Liveness bound: a page is scanned and written long before this.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (std::chrono::steady_clock::now() < bound) {
      const bool written = PageWritten();
      if (files.Count(written ? 0 : 100) >= made) {
        Signal(SIGKILL);
        return true;
      }
      if (written) return false;
      Rect window;
      if (!then.empty() && WaitForWindowSized(then.front().width, then.front().height, &window, 0)) {
        EXPECT_TRUE(WaitForStillScreen());
        for (const DialogClick& click : then.front().clicks) ClickAt(window, click);
        then.erase(then.begin());
      }
    }
    ADD_FAILURE() << "the page was not written";
    return false;
  }
  // Every file below the pictures folder is one of `before` as it was, or the one whole file
  // the save wrote.
  void ExpectOldOrOneWhole(const std::map<fs::path, std::vector<uint8_t>>& before) {
    const auto after = Contents(PicturesFolder());
    size_t added = 0;
    for (const auto& [file, bytes] : after) {
      const auto was = before.find(file);
      if (was != before.end() && was->second == bytes) continue;
      ++added;
      const std::string name = file.filename().string();
      const std::string check = Expanded(GetParam().whole, {{"{}", "'" + file.string() + "'"}});
      std::string out;
      EXPECT_TRUE(!name.starts_with(".") && name.ends_with(GetParam().ending) && wxtest::Run(check + " 2>&1", &out) == 0)
          << file << " is neither an old file nor a whole new one\n" << out;
    }
    EXPECT_LE(added, 1u) << "files added";
    for (const auto& [file, bytes] : before) EXPECT_TRUE(after.count(file)) << file << " is gone";
  }
};

// SIGKILL (a crash, the out-of-memory killer) the moment the save makes each of its files in
// the folder it saves to, one run after another: after the next start and quit, the pictures
// folder holds the files it held and at most one more, whole, and nothing else.
TEST_P(KilledSaveRow, LeavesTheOldFilesAndAtMostOneWholeNewOne) {
  WX_REQUIRE_TOOL("djpeg");
  WX_REQUIRE_TOOL("exiftool");
  WX_REQUIRE_TOOL("tiffinfo");
  WX_REQUIRE_TOOL("qpdf");
  const KilledSave& save = GetParam();
  AddEnvironment("WX_STAGE_LOG=" + StageLog().string());
  // A whole save first tells the folder the saves go to (the pictures folder of the day); a
  // whole save into that folder ends the row, one into another (a new day began) counts the
  // files made there from the first again.
  fs::path folder;
  size_t killed = 0;
  for (size_t made = 1, runs = 0; runs < 12; ++runs) {
    SCOPED_TRACE(folder.empty() ? std::string("a whole save") : "killed at file " + std::to_string(made));
    const auto before = Contents(PicturesFolder());
    StartAfresh();
    if (HasFatalFailure()) return;
    std::unique_ptr<FilesMade> files;
    if (!folder.empty()) {
      files = std::make_unique<FilesMade>(folder);
      ASSERT_TRUE(files->Watching()) << folder;
    }
    PlaySave();
    if (HasFatalFailure()) return;
    if (files && KillAtFileMade(*files, made)) {
      EndProgram(SIGKILL, 20);
      StartProgram();
      if (HasFatalFailure()) return;
      EXPECT_NE(EndProgram(SIGTERM, 60), -1) << "the start after the kill quits";
      ExpectOldOrOneWhole(before);
      ++killed;
      ++made;
      continue;
    }
    if (HasFailure()) return;
    for (const Step& step : save.then) {
      Rect window;
      if (!files && WaitForWindowSized(step.width, step.height, &window)) {
        EXPECT_TRUE(WaitForStillScreen());
        for (const DialogClick& click : step.clicks) ClickAt(window, click);
      }
    }
    const size_t saved = size_t(std::count_if(before.begin(), before.end(), [&](const auto& file) {
      return file.first.filename().string().ends_with(save.ending);
    }));
    const std::vector<fs::path> now = WaitForFiles(PicturesFolder(), save.ending, saved + 1);
    EXPECT_NE(EndProgram(SIGTERM, 60), -1);
    ExpectOldOrOneWhole(before);
    fs::path written;
    for (const fs::path& file : now)
      if (!before.count(file)) written = file;
    ASSERT_FALSE(written.empty()) << "the save wrote no file";
    if (files && written.parent_path() == folder) break;
    folder = written.parent_path();
    made = 1;
  }
  EXPECT_GT(killed, 0u) << "no save was killed";
  RecordProperty("kills", int(killed));
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, KilledSaveRow, ::testing::ValuesIn(kKilledSaves), [](const auto& info) { return std::string(info.param.name); });

// SIGKILL while Save adds a page to a PDF the user chose, the moment the first file of it shows
// in that PDF's folder (the working copy) and a few milliseconds later: after the next start
// and quit, the chosen PDF is as it was and every other file there is a whole copy of it with
// the page added; nothing the kill cut short stands there under a name.
class KilledAddToPdfRow : public WriteFault, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr const char* kShipped = "/usr/share/cups/data/default-testpage.pdf";
  fs::path Chosen() const { return PicturesFolder() / "default-testpage.pdf"; }
  static int Pages(const fs::path& pdf) {
    std::string out;
    if (wxtest::Run("pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'", &out) != 0) return -1;
    return std::atoi(out.c_str());
  }
  // Answers the note that the page was straightened as it comes, until the first file is made
  // in the chosen PDF's folder; the program is then killed `delay` ms later: true.
  bool KillAtTheFirstFileMade(FilesMade& files, int delay) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    bool noteAnswered = false;
    while (std::chrono::steady_clock::now() < bound) {
      if (files.Count(50) > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        Signal(SIGKILL);
        return true;
      }
      Rect note;
      if (!noteAnswered && WaitForWindowSized(kStraightened.width, kStraightened.height, &note, 0)) {
        EXPECT_TRUE(WaitForStillScreen());
        for (const DialogClick& click : kStraightened.clicks) ClickAt(note, click);
        noteAnswered = true;
      }
    }
    return false;
  }
};

TEST_P(KilledAddToPdfRow, LeavesTheChosenPdfAndNoCopyWithoutThePage) {
  WX_REQUIRE_TOOL("qpdf");
  WX_REQUIRE_TOOL("pdfinfo");
  if (!fs::exists(kShipped)) GTEST_SKIP() << kShipped << " is not installed";
  fs::create_directories(PicturesFolder());
  fs::copy_file(kShipped, Chosen());
  StartProgram();
  if (HasFatalFailure()) return;
  FilesMade files(PicturesFolder());
  ASSERT_TRUE(files.Watching());
  Play({.name = "AddAPage", .click = "Save", .dialog = "Save",
        .steps = {{.clicks = {kForward, kSaveAddingToPdf, kSaveChoose}}, Choosing("{pictures}/default-testpage.pdf"),
                  {.clicks = {kSaveScan}}, kConfirmed, kFinishPages}});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(KillAtTheFirstFileMade(files, GetParam())) << "no file was made beside the chosen PDF";
  EndProgram(SIGKILL, 20);
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_NE(EndProgram(SIGTERM, 60), -1) << "the start after the kill quits";
  EXPECT_EQ(wxtest::ReadBytes(Chosen()), wxtest::ReadBytes(kShipped)) << "the chosen PDF changed";
  const int pages = Pages(kShipped);
  ASSERT_GT(pages, 0);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(PicturesFolder(), ec)) {
    if (entry.path() == Chosen() || !entry.is_regular_file()) continue;
    std::string out;
    EXPECT_EQ(wxtest::Run("qpdf --check '" + entry.path().string() + "' 2>&1", &out), 0) << entry.path() << "\n" << out;
    EXPECT_EQ(Pages(entry.path()), pages + 1) << entry.path() << " lacks the page";
  }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, KilledAddToPdfRow, ::testing::Values(0, 2, 5, 10, 20, 40),
                         [](const auto& info) { return "After" + std::to_string(info.param) + "ms"; });


// ---- The chooser of a PDF to add to ----

class PdfToAddTo : public WriteFault {
 protected:
  // Save's chooser of the PDF to add to, with `location` typed and chosen there; the chooser
  // stays open when `staysOpen`.
  void Choose(const std::string& location, bool staysOpen) {
    StartProgram();
    if (HasFatalFailure()) return;
    Step chooser = Choosing(location.c_str());
    chooser.staysOpen = staysOpen;
    const Row row = {.name = "ChooseAPdf", .click = "Save", .dialog = "Save",
                     .steps = {{.clicks = {kForward, kSaveAddingToPdf, kSaveChoose}}, chooser}};
    Play(row);
  }
};

// A link typed as the location that leads back to itself: the chooser says so and keeps the
// typed text.
TEST_F(PdfToAddTo, ALinkThatLoopsIsToldInTheChooser) {
  fs::create_directories(PicturesFolder());
  fs::create_symlink("loop.pdf", PicturesFolder() / "loop.pdf");
  Choose(PicturesFolder().string() + "/loop.pdf", true);
  if (HasFatalFailure()) return;
  Rect chooser;
  ASSERT_TRUE(WaitForWindowSized(440, 360, &chooser)) << "the chooser stays";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("told");
  const std::string text = TextIn(chooser);
  EXPECT_NE(text.find("back to itself"), std::string::npos) << text;
  EXPECT_NE(text.find("loop.pdf"), std::string::npos) << text;
}

// A sound PDF followed by a gigabyte of nothing: the program refuses it within a short while,
// as damaged, and a SIGTERM while it looks ends the program.
TEST_F(PdfToAddTo, AGigabyteDamagedPdfIsRefusedSoonAndSigtermEndsTheLook) {
  const fs::path shipped = "/usr/share/cups/data/default-testpage.pdf";
  if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
  fs::create_directories(PicturesFolder());
  const fs::path damaged = PicturesFolder() / "damaged.pdf";
  fs::copy_file(shipped, damaged);
  fs::resize_file(damaged, fs::file_size(shipped) + (uintmax_t(1) << 30));
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "SIGTERM while it looks" : "left to look");
    Choose(damaged.string(), false);
    if (HasFatalFailure()) return;
    if (quit) {
      const int status = EndProgram(SIGTERM, 20);
      EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
      continue;
    }
    Rect alert;
    ASSERT_TRUE(WaitForAlert("Save", &alert, 30)) << "an alert shows";
    EXPECT_TRUE(WaitForStillScreen());
    const std::string text = TextIn(alert);
    EXPECT_NE(text.find("cannot be changed"), std::string::npos) << text;
    Key("Return");
    EXPECT_TRUE(WaitForWindowGone(alert));
    EndProgram(SIGTERM, 20);
  }
  EXPECT_EQ(fs::file_size(damaged), fs::file_size(shipped) + (uintmax_t(1) << 30));
}

// A sound PDF in a folder mounted read-only (a writable folder bound there): the pages would go
// into a new copy beside it, so the alert says the folder's disk is read-only, naming the
// folder, and not that the PDF is protected or damaged; the PDF stays as it was.
class PdfOnAReadOnlyMount : public PdfToAddTo {
 protected:
  void TearDown() override {
    PdfToAddTo::TearDown();
    if (mMounted) umount2(Mounted().c_str(), MNT_DETACH);
  }
  fs::path Mounted() const { return PicturesFolder() / "Shared"; }
  bool mMounted = false;
};

TEST_F(PdfOnAReadOnlyMount, IsRefusedNamingTheFolder) {
  const fs::path shipped = "/usr/share/cups/data/default-testpage.pdf";
  if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
  const fs::path writable = Root() / "shared";
  fs::create_directories(writable);
  fs::create_directories(Mounted());
  fs::copy_file(shipped, writable / "testpage.pdf");
  if (mount(writable.c_str(), Mounted().c_str(), nullptr, MS_BIND, nullptr) != 0) GTEST_SKIP() << "cannot mount here";
  mMounted = true;
  if (mount(nullptr, Mounted().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    GTEST_SKIP() << "cannot mount read-only here";
  Choose((Mounted() / "testpage.pdf").string(), false);
  if (HasFatalFailure()) return;
  Rect alert;
  ASSERT_TRUE(WaitForAlert("Save", &alert, 30)) << "an alert shows";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("alert");
  std::string text = TextIn(alert);
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(text.find("read-only"), std::string::npos) << text;
  EXPECT_NE(text.find("~/Pictures/Shared"), std::string::npos) << text;
  EXPECT_EQ(text.find("protected"), std::string::npos) << text;
  Key("Return");
  EXPECT_TRUE(WaitForWindowGone(alert));
  EXPECT_EQ(wxtest::ReadBytes(writable / "testpage.pdf"), wxtest::ReadBytes(shipped));
}
}  // namespace
}  // namespace wxe2e

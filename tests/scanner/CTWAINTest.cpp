/*
 * Tests of CTWAIN run against a fake TWAIN source whose behaviour is set by a text script of
 * key=value lines. Scan runs a whole acquisition, while Open only opens the source, and Scan and
 * PumpUntilDone then drive the main loop by hand. Each test checks what the scan left behind: the
 * 1-based temp-file and image-info arrays, the raw files in the temp folder, the result and source
 * condition codes, and the fake's log of calls. Tests that time out a silent source swap in a fake
 * clock and advance it tick by tick.
 */
#include <gtest/gtest.h>

#include <regex>

#include "FakeScan.h"
#include "scanner/RawScanFile.h"
#include "toolbox/Clock.h"
#include "toolbox/TextUtils.h"
#include "twain/twManager.h"

namespace wxscan {
namespace {

class CTWAINTest : public FakeScanTest {};

// Seven rows in blocks of three arrive as blocks of 3, 3 and 1 rows for each of the three pages,
// yet each page must come out as one file.
TEST_F(CTWAINTest, SeveralPendingPagesLandAsOneRawFileEach) {
  Scan("width=10\nheight=7\ndepth=8\nblockrows=3\npages=3");
  EXPECT_EQ(0, mTwain->GetResult());
  ASSERT_EQ(3, mTwain->GetImageCount());
  ASSERT_EQ(3, mTwain->GetTempFileArray()->GetCount());
  // The arrays are 1-based, so pages run from 1 to the count.
  for (ArrayIndexT i = 1; i <= 3; ++i) {
    FSSpec spec{};
    TW_IMAGEINFO info{};
    mTwain->GetTempFileArray()->FetchItemAt(i, spec);
    mTwain->GetImageInfoArray()->FetchItemAt(i, info);
    EXPECT_EQ(10, info.ImageWidth);
    EXPECT_EQ(8, info.BitsPerPixel);
    std::string name = PStrToString(spec.name);
    EXPECT_TRUE(std::regex_match(name, std::regex("tmp[0-9]{5}\\.dat"))) << name;
    // ExpectedFile takes page, width, depth and height in that order, as the 16-wide, 10-high case
    // below also shows.
    EXPECT_EQ(ExpectedFile(i, 10, 8, 7), wxtest::ReadBytes(PathOf(spec))) << "page " << i;
    FInfo finfo{};
    ASSERT_EQ(noErr, FSpGetFInfo(&spec, &finfo));
    EXPECT_EQ(kRawScanCreator, finfo.fdCreator);
    EXPECT_EQ(kRawScanType, finfo.fdType);
  }
  ConstStringPtr model = mTwain->GetModelString();
  EXPECT_EQ("FAKE-MODEL", PStrToString(model));
}

// One row geometry for the padding test: pixels per row, bits per pixel and the padding bytes the
// source adds after each row.
struct Geometry {
  int width, depth, pad;
  const char* buffer = "";  // the source's buffer sizes
};

TEST_F(CTWAINTest, RowsAreWrittenAtTheirOwnLengthWhateverTheSourcePads) {
  // Rows are sized here as width times depth: 101 pixels at 24 bits is 303 bytes, and 1654 at 24
  // bits is 4962 bytes, so the last case's 1024-byte buffer cannot hold even one unpadded row.
  const Geometry cases[] = {{101, 24, 3}, {101, 24, 0}, {10, 1, 5}, {9, 1, 0}, {33, 8, 2},
                            {1654, 24, 0},  // an A4 row at 200 dpi: wider than the default buffer
                            // a source preferring less than a padded row, which it cannot fill
                            {1654, 24, 3, "min_buffer=1024\nbuffer=1024\n"}};
  for (const Geometry& g : cases) {
    SCOPED_TRACE(testing::Message() << g.width << "x" << g.depth << " pad " << g.pad << " " << g.buffer);
    // The buffer lines go first so the geometry lines always follow a complete line.
    Scan(std::string(g.buffer) + "height=9\nblockrows=4\nwidth=" + std::to_string(g.width) +
         "\ndepth=" + std::to_string(g.depth) + "\npad=" + std::to_string(g.pad));
    ASSERT_EQ(1, mTwain->GetImageCount());
    FSSpec spec{};
    mTwain->GetTempFileArray()->FetchItemAt(1, spec);
    EXPECT_EQ(ExpectedFile(1, g.width, g.depth, 9), wxtest::ReadBytes(PathOf(spec)));
  }
}

// Each block claims 50 rows more than it carries, yet the file must still hold exactly the 10 rows
// of the page.
TEST_F(CTWAINTest, BlockClaimingMoreRowsThanItHoldsWritesOnlyTheRowsItHolds) {
  Scan("width=16\nheight=10\ndepth=8\nblockrows=3\nextra_rows=50");
  ASSERT_EQ(1, mTwain->GetImageCount());
  FSSpec spec{};
  mTwain->GetTempFileArray()->FetchItemAt(1, spec);
  EXPECT_EQ(ExpectedFile(1, 16, 8, 10), wxtest::ReadBytes(PathOf(spec)));
}

TEST_F(CTWAINTest, CancelledPageKeepsTheCancelCodeAndLeavesNoFile) {
  Scan("width=8\nheight=4\ncancel_page=1");
  EXPECT_EQ(TWRC_CANCEL, mTwain->GetResult());
  EXPECT_EQ(0, mTwain->GetImageCount());
  EXPECT_EQ(0u, FilesIn(mTemp.path()));
}

// A page whose data never comes: the scan ends once nothing came for the limit, or at once
// when the user cancels it; the pages before it are kept, and the page given up leaves no file.
struct Silence {
  const char* what;
  // The page, 1-based, on which the source falls silent.
  int busyPage;
  bool cancel;  // the user cancels; else the limit ends it
  // Pages finished before the silent one, which must survive as files.
  long pagesKept;
};

TEST_F(CTWAINTest, ASourceThatSendsNothingEndsAtTheLimitOrAtTheUsersCancel) {
  const Silence cases[] = {
      {"page 1 silent, the limit", 1, false, 0},
      {"page 2 silent, the limit", 2, false, 1},
      {"page 2 silent, cancelled", 2, true, 1},
  };
  for (const Silence& c : cases) {
    // The fake clock moves only when the test advances it, so the limit is reached at an exact
    // tick rather than after real waiting.
    ClockSetFake(0, 1000);
    Open("width=8\nheight=4\npages=3\nbusy_page=" + std::to_string(c.busyPage));
    ASSERT_EQ(1, mTwain->Scan());
    // False here means the scan is still waiting on the silent page.
    EXPECT_FALSE(PumpUntilDone(sApp, *mTwain, 200)) << c.what << ": the scan waits";
    if (c.cancel) {
      EventRecord escape{};
      escape.what = keyDown;
      escape.message = kEscapeCharCode;
      sApp.ExecuteAttachments(msg_Event, &escape);
    } else {
      // Ticks run at 60 a second, so this stops one tick before the limit, and the next advance of
      // 1 reaches it exactly.
      ClockAdvanceTicks(CTWAIN::kStallSeconds * 60 - 1);
      EXPECT_FALSE(PumpUntilDone(sApp, *mTwain)) << c.what << ": a tick short of the limit";
      ClockAdvanceTicks(1);
    }
    EXPECT_TRUE(PumpUntilDone(sApp, *mTwain)) << c.what;
    EXPECT_EQ(c.cancel ? TWRC_CANCEL : TWRC_FAILURE, mTwain->GetResult()) << c.what;
    // Only the time limit marks the scan as stalled; a user's cancel does not.
    EXPECT_EQ(c.cancel ? 0 : 1, mTwain->IsStalled()) << c.what;
    EXPECT_EQ(c.pagesKept, mTwain->GetImageCount()) << c.what;
    EXPECT_EQ(size_t(c.pagesKept), FilesIn(mTemp.path())) << c.what;
    // Each case restores the real clock, destroys CTWAIN and empties the temp folder, so the next
    // case's file count starts from zero.
    ClockUseReal();
    mTwain.reset();
    for (const auto& entry : std::filesystem::directory_iterator(mTemp.path())) std::filesystem::remove(entry.path());
  }
}

struct Failure {
  const char* what;
  const char* script;
  unsigned short condition;  // the source's own reason, kept for the alert; 0 for ours
};

TEST_F(CTWAINTest, AFailedTransferResetsTheSourceBeforeItEnds) {
  const Failure cases[] = {
      {"error at a block", "width=8\nheight=20\nblockrows=2\nerror_block=3", TWCC_OPERATIONERROR},
      {"stalled source", "width=8\nheight=20\nstall=1", 0},
      {"image information refused", "width=8\nheight=20\nimageinfo_fail=1", TWCC_OPERATIONERROR},
      {"deep image", "width=8\nheight=20\ndepth=48", 0},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.what);
    Scan(c.script);
    // 1 is TWRC_FAILURE in TWAIN's return codes, whatever ended the transfer.
    EXPECT_EQ(1, mTwain->GetResult());
    EXPECT_EQ(0, mTwain->GetImageCount());
    EXPECT_EQ(c.condition, mTwain->GetSourceCondition());
    EXPECT_EQ(0u, FilesIn(mTemp.path())) << "the failed page leaves no raw file";
    std::string log = Log();
    // The log entry this test takes as the source's reset, with rc=0 showing it succeeded.
    EXPECT_NE(std::string::npos, log.find("0001 0005 0007 rc=0")) << log;
    // Closing the source after a failure must still add its own entry to the log.
    mTwain->DisableDS();
    EXPECT_NE(std::string::npos, Log().find("0001 0009 0501 rc=0"));
  }
  // Only the 48-bit case sets this flag, and it is still set once that last case has run.
  EXPECT_EQ(1, mTwain->IsDeepImage());
}

TEST_F(CTWAINTest, AFullDiskEndsTheScanWithAnErrorAndResetsTheSource) {
  Open("width=8\nheight=20\nblockrows=2");
  ASSERT_EQ(1, mTwain->Scan());
  // Writes fail after 50 bytes, well before a page of 8 by 20 is written.
  FSTestSetWriteLimit(50);
  bool done = PumpUntilDone(sApp, *mTwain);
  // The limit is lifted before any ASSERT, since a failing ASSERT returns at once and would leave
  // it on for later tests.
  FSTestSetWriteLimit(-1);
  ASSERT_TRUE(done);
  EXPECT_EQ(1, mTwain->GetResult());
  EXPECT_EQ(0, mTwain->GetImageCount());
  EXPECT_EQ(0u, FilesIn(mTemp.path())) << "the page cut short leaves no raw file";
  EXPECT_NE(std::string::npos, Log().find("0001 0005 0007 rc=0"));
}

TEST_F(CTWAINTest, TheNextScanWorksAfterAFailedOne) {
  Scan("width=8\nheight=20\nblockrows=2\nerror_block=2");
  ASSERT_EQ(1, mTwain->GetResult());
  mTwain->DisableDS();
  Scan("width=8\nheight=20\nblockrows=2");
  EXPECT_EQ(0, mTwain->GetResult());
  // A fault recorded by the earlier scan's source must not carry over into the next.
  EXPECT_EQ(0, mTwain->GetSourceCondition()) << "a new scan forgets the last one's fault";
  EXPECT_EQ(1, mTwain->GetImageCount());
}

struct Limit {
  unsigned char showUI;
  long expectedPages;
};

TEST_F(CTWAINTest, PDFRowLimitHoldsOnlyWithTheSourcesOwnInterface) {
  // The same tall page is kept only when the source's own interface is hidden; with the interface
  // shown no page is kept and IsImageResOver reports 1.
  for (const Limit& l : {Limit{1, 0}, Limit{0, 1}}) {
    SCOPED_TRACE(testing::Message() << "interface shown " << int(l.showUI));
    ScanSettings settings;
    settings.fileType = 'PDF ';
    settings.showUI = l.showUI;
    // 6001 rows of 2 pixels, sent as one block that the 16000-byte buffer can hold.
    Scan("width=2\nheight=6001\ndepth=8\nblockrows=6001\nbuffer=16000", settings);
    EXPECT_EQ(l.expectedPages, mTwain->GetImageCount());
    EXPECT_EQ(l.showUI, mTwain->IsImageResOver());
  }
}

TEST_F(CTWAINTest, CloseRequestFromTheSourceEndsTheScan) {
  Scan("close_request=1");
  EXPECT_EQ(1, mTwain->GetResult());
  EXPECT_NE(std::string::npos, Log().find("0001 0003 0402 rc=0"));
}

// Counts calls to the idle hook.
int gIdleCalls = 0;
void CountIdle() { ++gIdleCalls; }

TEST_F(CTWAINTest, OnlyEventMessagesReachTheSourceAndTheIdleHookIsOptional) {
  ScanSettings settings;
  settings.showUI = 1;
  Open("width=4\nheight=2", settings);
  // Click and key-press messages, the latter carrying a payload that is not an event, must not be
  // passed on to the source, so its log gains no such entry.
  mTwain->SetActive(1);
  sApp.ExecuteAttachments(msg_Click, nullptr);
  sApp.ExecuteAttachments(msg_KeyPress, &settings);
  EXPECT_EQ(std::string::npos, Log().find("0001 0002 0601"));
  ASSERT_EQ(1, mTwain->Scan());
  // With no idle hook set, pumping to the end must not call anything.
  ASSERT_TRUE(PumpUntilDone(sApp, *mTwain));  // no idle hook: nothing is called
  mTwain->Scan_Continue();
  mTwain->SetIdleHook(CountIdle);
  gIdleCalls = 0;
  // Once a hook is set, one pass of the main loop calls it exactly once.
  MainLoopPass(sApp);
  EXPECT_EQ(1, gIdleCalls);
}

TEST_F(CTWAINTest, ListingTheSourcesLeavesTheManagerOpen) {
  // Each name= line in the script makes one source, so listing finds two.
  wxfake::WriteFakeScript(mScripts.path(), "name=Fake Scanner\nname=Other");
  std::unique_ptr<TArray<TW_IDENTITY>> list(CTWAIN::Get_DataSources());
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(2, list->GetCount());
  // State 3 in TWAIN is the source manager open with no source open.
  EXPECT_EQ(3, TWManagerState());
}

TEST_F(CTWAINTest, ColourMatchingAskedBeforeASourceIsOpenIsSentOnceItOpens) {
  mLog = wxfake::WriteFakeScript(mScripts.path(), "width=4");
  mTwain = std::make_unique<CTWAIN>();
  // Asked for before any source is open, the request returns 0, yet it is remembered and sent once
  // a source opens, as the log shows.
  EXPECT_EQ(0, mTwain->EnableColorMatching(1));
  unsigned char name[33];
  PStrFromString("Fake Scanner", name, sizeof name);
  ASSERT_EQ(1, mTwain->SetDriverAndOpen(name));
  EXPECT_NE(std::string::npos, Log().find("cap=83ED con=5 type=4 value=0 rc=0"));
}

TEST_F(CTWAINTest, ModelStringIsTakenOnlyFromAStringOneValue) {
  // The source reports the model as a value of type 4, which is not taken, so the model string
  // stays empty while the page is still kept.
  Scan("width=4\nheight=2\nmodel=ABC\nmodel_type=4");
  EXPECT_EQ(1, mTwain->GetImageCount());
  EXPECT_EQ(0, mTwain->GetModelString().Length());
}

TEST_F(CTWAINTest, ConvertedPagesTakeTheirNewProfileName) {
  Scan("width=4\nheight=2\nmodel=sRGB.icc");
  // A Pascal string whose length byte is 16, the length of "AdobeRGB1998.icc".
  mTwain->SetModelString(reinterpret_cast<const unsigned char*>("\x10" "AdobeRGB1998.icc"));
  EXPECT_EQ(PStrToString(mTwain->GetModelString()), "AdobeRGB1998.icc");
  EXPECT_EQ(1, mTwain->GetImageCount()) << "the pages stay as they are";
}

// A turn of the main loop redraws the screen: a source that hands over a row at a time (as a
// network scanner does) gets its turns a frame apart, not one per block.
TEST_F(CTWAINTest, ASourceOfSmallBlocksHandsTheLoopATurnAFrameApartNotPerBlock) {
  // 2000 blocks of one row each; the cap of 5000 passes only keeps a runaway scan from looping
  // forever.
  Open("width=64\nheight=2000\ndepth=8\nblockrows=1");
  ASSERT_EQ(1, mTwain->Scan());
  int passes = 0;
  for (; passes < 5000 && !mTwain->IsDone(); ++passes) MainLoopPass(sApp);
  ASSERT_TRUE(mTwain->IsDone());
  EXPECT_EQ(1, mTwain->GetImageCount());
  // Fewer than 200 passes means the loop is entered far less often than once per block.
  EXPECT_LT(passes, 200) << "passes of the loop for 2000 blocks";
}

}  // namespace
}  // namespace wxscan

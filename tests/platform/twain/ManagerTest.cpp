/*
 * Tests the source manager through DSM_Entry, against the scriptable fake source. The tests cover
 * listing, opening by name, the walk through states 3 to 7 for one transfer, refusal of messages
 * outside their state, and reset. SetUp writes a script with two source names and a 10x7 8-bit
 * page sent in blocks of 3 rows, and puts a file that is not a shared object beside the fake
 * module; the expected listings hold only the script's names. Send wraps every message with mApp
 * as its origin, and TearDown backs out of whatever state a test stopped in.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fake/FakePixel.h"
#include "fake/FakeScript.h"
#include "support/TestEnv.h"
#include "toolbox/MacMemory.h"
#include "toolbox/TextUtils.h"
#include "twain/twManager.h"

namespace {

class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wxfake::UseFakeSource(mBroken.path().string());
    std::ofstream(mBroken / "broken.so") << "not a shared object";
    PStrFromString("Tester", mApp.ProductName, sizeof mApp.ProductName);
    mLog = wxfake::WriteFakeScript(mScratch.path(), "name=Fake Scanner\nname=Fake Two\nwidth=10\nheight=7\ndepth=8\nblockrows=3");
  }
  void TearDown() override {
    // The steps go back down one state at a time, because each close is refused in a higher state.
    // A test that fails midway must not leave the manager open for the next test.
    if (mSource.Id != 0 && TWManagerSourceState(mSource.Id) >= 5) {
      TW_PENDINGXFERS pending{};
      Send(&mSource, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
      TW_USERINTERFACE ui{};
      Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    }
    if (mSource.Id != 0 && TWManagerSourceState(mSource.Id) == 4) Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &mSource);
    if (TWManagerState() == 3) Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr);
  }
  // `dest` is null for messages to the manager itself, and the source's identity for messages to a
  // source.
  TW_UINT16 Send(TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return DSM_Entry(&mApp, dest, dg, dat, msg, static_cast<TW_MEMREF>(data));
  }
  // With a null `dest` it reads the manager's condition, otherwise the source's.
  TW_UINT16 Condition(TW_IDENTITY* dest) {
    TW_STATUS status{};
    EXPECT_EQ(TWRC_SUCCESS, Send(dest, DG_CONTROL, DAT_STATUS, MSG_GET, &status));
    return status.ConditionCode;
  }
  void OpenFakeSource() {
    ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr));
    PStrFromString("Fake Scanner", mSource.ProductName, sizeof mSource.ProductName);
    // The source is chosen by ProductName, and the manager fills in its nonzero Id.
    ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &mSource));
    ASSERT_NE(0u, mSource.Id);
  }
  // The product names of a fresh listing, in the order offered.
  std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    TW_IDENTITY id{};
    for (TW_UINT16 rc = Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &id); rc == TWRC_SUCCESS;
         rc = Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &id))
      names.push_back(PStrToString(id.ProductName));
    return names;
  }
  TW_UINT16 ProcessNullEvent(TW_UINT16* message) {
    // There is no platform event. TWMessage is preset to 0xFFFF, so a message the source never
    // sets is noticed.
    TW_EVENT event{nullptr, 0xFFFF};
    TW_UINT16 rc = Send(&mSource, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    *message = event.TWMessage;
    return rc;
  }

  // mBroken is the module folder given to UseFakeSource; mScratch holds the script.
  wxtest::ScratchDir mScratch, mBroken;
  std::filesystem::path mLog;
  TW_IDENTITY mApp{}, mSource{};
};

TEST_F(ManagerTest, ListsEverySourceUntilEndOfListAndAcceptsASecondOpen) {
  ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr));
  // A second open of the manager also succeeds and leaves it in state 3.
  ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr));
  std::vector<std::string> names;
  TW_IDENTITY id{};
  TW_UINT16 rc = Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &id);
  while (rc == TWRC_SUCCESS) {
    names.push_back(PStrToString(id.ProductName));
    EXPECT_NE(0u, id.Id);
    rc = Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &id);
  }
  // The listing ends with TWRC_ENDOFLIST, not with a failure.
  EXPECT_EQ(TWRC_ENDOFLIST, rc);
  EXPECT_EQ((std::vector<std::string>{"Fake Scanner", "Fake Two"}), names);
  EXPECT_EQ(3, TWManagerState());
}

TEST_F(ManagerTest, OpeningAnUnknownSourceFailsWithNoSource) {
  ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr));
  TW_IDENTITY wanted{};
  PStrFromString("No Such Scanner", wanted.ProductName, sizeof wanted.ProductName);
  EXPECT_EQ(TWRC_FAILURE, Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &wanted));
  EXPECT_EQ(TWCC_NODS, Condition(nullptr));
}

TEST_F(ManagerTest, AScannerAttachedAfterTheListingOpensByName) {
  OpenFakeSource();
  ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &mSource));
  const TW_UINT32 firstId = mSource.Id;
  // The script is rewritten after the listing. A name that is new to the manager can still be
  // opened without a fresh GETFIRST.
  wxfake::WriteFakeScript(mScratch.path(), "name=Fake Scanner\nname=Fake Three\nwidth=10\nheight=7\ndepth=8");
  TW_IDENTITY attached{};
  PStrFromString("Fake Three", attached.ProductName, sizeof attached.ProductName);
  ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &attached));
  EXPECT_EQ("Fake Three", PStrToString(attached.ProductName));
  ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &attached));
  // Cleared so that the Id checked below must come from the manager, not from the earlier open.
  mSource = TW_IDENTITY{};
  PStrFromString("Fake Scanner", mSource.ProductName, sizeof mSource.ProductName);
  ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &mSource));
  EXPECT_EQ(firstId, mSource.Id) << "a source keeps its Id across listings";
}

// A module lists its best source first (the SANE bridge: real scanners before the test
// device); a source found later that it lists first is offered first.
TEST_F(ManagerTest, SourcesAreOfferedInTheOrderTheModuleListsThem) {
  ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr));
  EXPECT_EQ((std::vector<std::string>{"Fake Scanner", "Fake Two"}), ListedNames());
  // The second listing follows the module's new order, which puts the newly found source first.
  wxfake::WriteFakeScript(mScratch.path(), "name=Fake Three\nname=Fake Scanner\nname=Fake Two\nwidth=10\nheight=7\ndepth=8");
  EXPECT_EQ((std::vector<std::string>{"Fake Three", "Fake Scanner", "Fake Two"}), ListedNames());
}

TEST_F(ManagerTest, SourceMessagesBeforeTheManagerOpensAreRefused) {
  TW_IDENTITY someone{};
  // The Id is arbitrary; no manager is open at all.
  someone.Id = 1;
  TW_USERINTERFACE ui{};
  EXPECT_EQ(TWRC_FAILURE, Send(&someone, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
  EXPECT_EQ(TWCC_SEQERROR, Condition(nullptr));
}

TEST_F(ManagerTest, WalksTheStatesOfOneTransferAndAcceptsANullEvent) {
  OpenFakeSource();
  EXPECT_EQ(4, TWManagerSourceState(mSource.Id));
  TW_USERINTERFACE ui{0, 1, nullptr};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
  EXPECT_EQ(5, TWManagerSourceState(mSource.Id));
  TW_UINT16 message = 0;
  EXPECT_EQ(TWRC_DSEVENT, ProcessNullEvent(&message));
  EXPECT_EQ(MSG_XFERREADY, message);
  EXPECT_EQ(6, TWManagerSourceState(mSource.Id));

  TW_IMAGEINFO info{};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info));
  EXPECT_EQ(10, info.ImageWidth);
  EXPECT_EQ(7, info.ImageLength);
  std::vector<char> buffer(1024);
  int rows = 0;
  TW_UINT16 rc = TWRC_SUCCESS;
  // 10 columns at depth 8 make 10-byte rows, so 1024 bytes easily hold a block. The 7 rows come in
  // blocks of 3, 3 and 1, and the last block answers TWRC_XFERDONE.
  while (rc == TWRC_SUCCESS) {
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
    rc = Send(&mSource, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
    ASSERT_TRUE(rc == TWRC_SUCCESS || rc == TWRC_XFERDONE);
    EXPECT_EQ(7, TWManagerSourceState(mSource.Id));
    // The first byte of each block is column 0 of the block's first row on page 1, as FakePixel
    // recomputes it.
    EXPECT_EQ(FakePixel(1, rows, 0), static_cast<unsigned char>(buffer[0]));
    rows += xfer.Rows;
  }
  EXPECT_EQ(7, rows);
  TW_PENDINGXFERS pending{};
  // The script has one page, so the count drops to 0 and the source goes back to state 5.
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending));
  EXPECT_EQ(0, pending.Count);
  EXPECT_EQ(5, TWManagerSourceState(mSource.Id));
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui));
  ASSERT_EQ(TWRC_SUCCESS, Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &mSource));
  EXPECT_EQ(0, TWManagerSourceState(mSource.Id));
  // The fake's log shows that the null event reached the source itself, not only the manager.
  EXPECT_NE(std::string::npos, wxfake::ReadLog(mLog).find("0001 0002 0601 event=null rc=4"));
}

struct OutOfSequence {
  const char* what;
  TW_UINT32 dg;
  TW_UINT16 dat, msg;
};

TEST_F(ManagerTest, RefusesMessagesOutOfTheirStateWithASequenceError) {
  OpenFakeSource();
  TW_IMAGEMEMXFER xfer{};
  TW_PENDINGXFERS pending{};
  TW_USERINTERFACE ui{};
  TW_IMAGEINFO info{};
  // Each case is sent in state 4; data[i] matches cases[i] by index.
  const OutOfSequence cases[] = {
      {"transfer before enabling", DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET},
      {"image info before enabling", DG_IMAGE, DAT_IMAGEINFO, MSG_GET},
      {"end of transfer before enabling", DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER},
      {"disable before enabling", DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS},
  };
  void* data[] = {&xfer, &info, &pending, &ui};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(TWRC_FAILURE, Send(&mSource, cases[i].dg, cases[i].dat, cases[i].msg, data[i]));
    EXPECT_EQ(TWCC_SEQERROR, Condition(&mSource));
  }
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
  // Once enabled (state 5), a capability set is refused as well.
  Handle h = NewHandleClear(sizeof(TW_ONEVALUE));
  *reinterpret_cast<TW_ONEVALUE*>(*h) = TW_ONEVALUE{TWTY_UINT16, 1};
  TW_CAPABILITY cap{ICAP_PIXELTYPE, TWON_ONEVALUE, h};
  EXPECT_EQ(TWRC_FAILURE, Send(&mSource, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap));
  DisposeHandle(h);
  EXPECT_EQ(TWCC_SEQERROR, Condition(&mSource));
  // While the source is enabled, neither closing the source nor closing the manager is accepted.
  EXPECT_EQ(TWRC_FAILURE, Send(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &mSource));
  EXPECT_EQ(TWRC_FAILURE, Send(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr));
  // The log check shows that a refused message was never passed on to the source.
  EXPECT_EQ(std::string::npos, wxfake::ReadLog(mLog).find("0002 0103"));
}

TEST_F(ManagerTest, ResetInTheMiddleOfAPageReturnsTheSourceToEnabled) {
  OpenFakeSource();
  TW_USERINTERFACE ui{0, 1, nullptr};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui));
  TW_UINT16 message = 0;
  ProcessNullEvent(&message);
  std::vector<char> buffer(64);
  TW_IMAGEMEMXFER xfer{};
  xfer.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
  // A 64-byte buffer fits six 10-byte rows, so one 3-row block arrives and leaves the source in
  // state 7 mid-page.
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer));
  TW_PENDINGXFERS pending{};
  ASSERT_EQ(TWRC_SUCCESS, Send(&mSource, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending));
  // After the reset, TearDown still disables and closes from state 5.
  EXPECT_EQ(5, TWManagerSourceState(mSource.Id));
}

}  // namespace

// The bridge's side of its driver's channel on its own: frames gathered from pieces, and a
// page's rows gathered from reads into blocks, believing nothing that cannot be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/twain/sources/sane/sbPage.h"
#include "platform/twain/sources/sane/sbReceiver.h"

namespace {

SANE_Parameters Grey(int rowBytes, int pixels, int lines, int depth = 8) {
  return SANE_Parameters{SANE_FRAME_GRAY, SANE_TRUE, rowBytes, pixels, lines, depth};
}

std::vector<unsigned char> Bytes(size_t count) { return std::vector<unsigned char>(count, 0x5A); }

// Whatever the pieces, a frame comes whole and as sent; a length beyond any reply is refused
// before anything is kept for it.
TEST(SbReceiverTest, TakesFramesPieceByPieceAndRefusesALengthBeyondAnyReply) {
  SbFrame sent = SbFrame().Put(int32_t(7)).Put(std::string("resolution")).Put(300.0);
  std::vector<unsigned char> wire(4);
  const uint32_t length = static_cast<uint32_t>(sent.Bytes().size());
  std::memcpy(wire.data(), &length, 4);
  wire.insert(wire.end(), sent.Bytes().begin(), sent.Bytes().end());
  wire.insert(wire.end(), wire.begin(), wire.end());  // a second frame behind it
  for (size_t piece : {size_t(1), size_t(3), wire.size()}) {
    SCOPED_TRACE(piece);
    SbReceiver receiver;
    size_t at = 0;
    while (receiver.State() != SbReceiver::Got::kFrame) at += receiver.Feed(wire.data() + at, std::min(piece, wire.size() - at));
    EXPECT_EQ(4 + sent.Bytes().size(), at) << "the frame behind is left for later";
    SbFrame got = receiver.Take();
    EXPECT_EQ(sent.Bytes(), got.Bytes());
    EXPECT_EQ(SbReceiver::Got::kPart, receiver.State());
  }
  SbReceiver receiver;
  const unsigned char endless[] = {0xF0, 0xFF, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(4u, receiver.Feed(endless, sizeof endless));
  EXPECT_EQ(SbReceiver::Got::kBroken, receiver.State());
}

// A start's reply found by the fuzz target: its kind of frame, 134217728, is none SANE names.
TEST(SbPageTest, AStartReplyNamingNoKindOfFrameIsRefused) {
  const std::vector<unsigned char> fields = {0, 0, 0, 0, 0, 0, 0, 8, 1, 0, 0, 0, 10, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 10, 0};
  SbFrame reply;
  reply.Bytes() = fields;
  int32_t status = -1;
  ASSERT_TRUE(reply.Get(&status));
  SANE_Parameters params{};
  EXPECT_FALSE(sbTakeParameters(reply, &params));
}

TEST(SbPageTest, BeginsOnlyAPageThatCanBe) {
  const struct {
    const char* what;
    SANE_Parameters params;
    bool begins;
  } cases[] = {
      {"grey", Grey(40, 40, 30), true},
      {"line art, rows padded", Grey(8, 40, 30, 1), true},
      {"colour", SANE_Parameters{SANE_FRAME_RGB, SANE_TRUE, 120, 40, 30, 8}, true},
      {"rows of no bytes", Grey(0, 40, 30), false},
      {"rows shorter than their pixels", Grey(39, 40, 30), false},
      {"colour rows of one channel", SANE_Parameters{SANE_FRAME_RGB, SANE_TRUE, 40, 40, 30, 8}, false},
      {"negative lines", Grey(40, 40, -5), false},
      {"lines not known", Grey(40, 40, -1), false},
      {"no pixels", Grey(40, 0, 30), false},
      {"a depth of 7", Grey(40, 40, 30, 7), false},
      {"one of three frames", SANE_Parameters{SANE_FRAME_RED, SANE_FALSE, 40, 40, 30, 8}, false},
      {"a row longer than any block", Grey(int(kSbLargestBlock) + 1, 40, 30), false},
  };
  for (const auto& c : cases) {
    SbPage page;
    EXPECT_EQ(c.begins, page.Begin(c.params)) << c.what;
  }
}

// Blocks hold whole rows: a row's bytes split over reads wait for its rest, rows beyond those
// announced are not handed over (the frame's rest is to be drained), and a read that brings
// nothing keeps what came for the next block.
TEST(SbPageTest, HandsOverWholeRowsUpToTheAnnouncedLines) {
  SbPage page;
  ASSERT_TRUE(page.Begin(Grey(10, 10, 3)));
  std::vector<unsigned char> block(25);
  ASSERT_TRUE(page.Open(block.data(), block.size()));
  ASSERT_EQ(20u, page.Ask());
  EXPECT_EQ(SbPage::Took::kMore, page.Take(SANE_STATUS_GOOD, Bytes(7)));
  ASSERT_EQ(13u, page.Ask());
  EXPECT_EQ(SbPage::Took::kNothing, page.Take(SANE_STATUS_GOOD, {}));
  ASSERT_TRUE(page.Open(block.data(), block.size()));
  ASSERT_EQ(13u, page.Ask()) << "the 7 bytes come first in the next block";
  EXPECT_EQ(SbPage::Took::kMore, page.Take(SANE_STATUS_GOOD, Bytes(13)));
  EXPECT_EQ(0u, page.Ask());
  SbPage::Block handed;
  ASSERT_TRUE(page.Close(&handed));
  EXPECT_EQ(2, handed.rows);
  EXPECT_EQ(0, handed.firstRow);
  EXPECT_FALSE(handed.last);

  ASSERT_TRUE(page.Open(block.data(), block.size()));
  EXPECT_EQ(SbPage::Took::kMore, page.Take(SANE_STATUS_GOOD, Bytes(page.Ask())));
  ASSERT_TRUE(page.Close(&handed));
  EXPECT_EQ(1, handed.rows) << "one row was announced beyond the first two";
  EXPECT_EQ(2, handed.firstRow);
  EXPECT_TRUE(handed.last);
  EXPECT_TRUE(handed.cutShort);
  EXPECT_TRUE(page.Done());
}

// A page of three rows of 10 bytes, its first block of 40 bytes open.
void OpenPage(SbPage* page, std::vector<unsigned char>* block) {
  block->assign(40, 0);
  ASSERT_TRUE(page->Begin(Grey(10, 10, 3)));
  ASSERT_TRUE(page->Open(block->data(), block->size()));
}

// A read that brings more than asked, or answers none, cannot be; a status SANE does not name
// (64, found by the fuzz target) is the device's failure, not a status made up; a frame that
// ends before its rows is cut off, and one without a single row is no image.
TEST(SbPageTest, AReadThatCannotBeOrAFrameCutOffFails) {
  std::vector<unsigned char> block;
  {
    SbPage page;
    OpenPage(&page, &block);
    EXPECT_EQ(SbPage::Took::kImpossible, page.Take(SANE_STATUS_GOOD, Bytes(page.Ask() + 1))) << "more than asked";
  }
  {
    SbPage page;
    OpenPage(&page, &block);
    EXPECT_EQ(SbPage::Took::kImpossible, page.Take(SANE_STATUS_GOOD, Bytes(1))) << "an answer to no read";
  }
  {
    SbPage page;
    OpenPage(&page, &block);
    page.Ask();
    EXPECT_EQ(SbPage::Took::kFault, page.Take(64, {}));
    EXPECT_EQ(SANE_STATUS_IO_ERROR, page.FaultStatus());
    EXPECT_EQ(SANE_STATUS_JAMMED, sbStatus(SANE_STATUS_JAMMED));
  }
  {
    SbPage page;
    OpenPage(&page, &block);
    ASSERT_GT(page.Ask(), 10u);
    EXPECT_EQ(SbPage::Took::kMore, page.Take(SANE_STATUS_GOOD, Bytes(10)));
    SbPage::Block handed;
    ASSERT_TRUE(page.Close(&handed));
    ASSERT_TRUE(page.Open(block.data(), block.size()));
    ASSERT_GT(page.Ask(), 0u);
    EXPECT_EQ(SbPage::Took::kFault, page.Take(SANE_STATUS_EOF, {})) << "the frame ended after 1 of 3 rows";
    EXPECT_EQ(SANE_STATUS_IO_ERROR, page.FaultStatus());
  }
  {
    SbPage page;
    OpenPage(&page, &block);
    page.Ask();
    EXPECT_EQ(SbPage::Took::kEnd, page.Take(SANE_STATUS_EOF, {}));
    SbPage::Block handed;
    EXPECT_FALSE(page.Close(&handed)) << "a frame without a single row is no image";
  }
}

}  // namespace

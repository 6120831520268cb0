/*
 * Checks that dragging a scanner-button mark from one function's move pane to another rewrites the
 * stored function tags and the setting's button slots, and that marks and drop rings draw cleanly.
 * MoveButtonTest configures a model, resets its button assignments for a given button count before
 * Start, and reads every tag and slot back as an Assignments value. Each test edits a copy of what
 * it read and compares it with a fresh read after each drag. Mark reads the value a drop pane
 * shows, which follows the tag.
 */
#include "app/CMoveButton.h"

#include <gtest/gtest.h>

#include "AppTestEnv.h"
#include "app/PushScanEvents.h"
#include "windows/TestDriver.h"

namespace wxapp {
namespace {

using namespace wxframework;

// The tags of Copy, Print, Mail, OCR, Save, the five File records, Scan-1, Scan-2, and
// the four button slots, as the file holds them.
struct Assignments {
  // Indexed as the comment above lists them: 0 Copy, 1 Print, 2 Mail, 3 OCR, 4 Save, 5 to 9 the
  // File records, 10 Scan-1, 11 Scan-2.
  std::vector<UInt32> tags;
  std::vector<UInt32> slots;
  // The defaulted comparison compares both vectors element by element for EXPECT_EQ.
  bool operator==(const Assignments&) const = default;
};

// gtest uses this to print both lists when an expectation fails.
std::ostream& operator<<(std::ostream& out, const Assignments& a) {
  out << "tags";
  for (UInt32 t : a.tags) out << ' ' << t;
  out << " slots";
  for (UInt32 s : a.slots) out << ' ' << s;
  return out;
}

class MoveButtonTest : public AppTest {
 protected:
  void StartWith(const char* model, long buttons) {
    Configure(model);
    // The assignments are reset in the stored record before Start, so the window builds its marks
    // from them.
    WithPrefs([&](RecordBytes all) { ResetButtonAssignments(all, buttons); });
    Start();
    Window()->Select();
  }
  Assignments Read() {
    Assignments a;
    WithPrefs([&](RecordBytes all) {
      a.tags = {PREF_COPY::kTag.get(PREF_ALL::kCopy.in(all)), PREF_PRINT::kTag.get(PREF_ALL::kPrint.in(all)),
                PREF_MAIL::kTag.get(PREF_ALL::kMail.in(all)), PREF_OCR::kTag.get(PREF_ALL::kOCR.in(all)),
                PREF_SAVE::kTag.get(PREF_ALL::kSave.in(all))};
      // The File records follow the five single records in index order, matching the layout above.
      for (UInt32 k = 0; k < PREF_ALL::kFileRecords; ++k) a.tags.push_back(PREF_FILE::kTag.get(PREF_ALL::File(k).in(all)));
      a.tags.push_back(PREF_SCANX::kTag.get(PREF_ALL::kScan1.in(all)));
      a.tags.push_back(PREF_SCANX::kTag.get(PREF_ALL::kScan2.in(all)));
      for (UInt32 k = 0; k < PREF_SETTING::kSlots; ++k)
        a.slots.push_back(PREF_SETTING::ButtonSlot(k).get(PREF_ALL::kSetting.in(all)));
    });
    return a;
  }
  void DragBetween(PaneIDT from, Point to) {
    wxdriver::Drag(Centre(Window()->FindPaneByID(from)), to, 6);
    PumpEvents();
  }
  void DragBetween(PaneIDT from, PaneIDT to) { DragBetween(from, Centre(Window()->FindPaneByID(to))); }
  // The pane must be a CDropPane; only move-button IDs are passed here.
  SInt32 Mark(PaneIDT id) { return dynamic_cast<CDropPane*>(Window()->FindPaneByID(id))->GetMoveButtonValue(); }
};

TEST_F(MoveButtonTest, SevenButtonMovesWriteBothRecordsAndTheSlot) {
  StartWith("Dremlo Model A", 7);
  Assignments a = Read();
  // Copy has button 1; Print has none.
  DragBetween('CPYM', 'PRNM');
  // Copy loses its tag, Print gets 2000, and slot 0 is expected to hold 2 after the move.
  a.tags[0] = 0;
  a.tags[1] = 2000;
  a.slots[0] = 2;
  EXPECT_EQ(a, Read());
  EXPECT_EQ(0, Mark('CPYM'));
  EXPECT_EQ(2000, Mark('PRNM'));
  // Onto a button that has a tag, or outside any move button: nothing changes.
  DragBetween('PRNM', 'MALM');
  EXPECT_EQ(a, Read());
  DragBetween('PRNM', Centre(Window()->FindPaneByID('Cpyc')));
  EXPECT_EQ(a, Read());
  // A button without a tag does not drag.
  DragBetween('SAVM', 'OCRM');
  EXPECT_EQ(a, Read());
  // Print's button moves on to Scan-2.
  DragBetween('PRNM', 'SC2M');
  a.tags[1] = 0;
  // Index 11 is Scan-2; slot 0 follows the mark and is expected to hold 7.
  a.tags[11] = 2000;
  a.slots[0] = 7;
  EXPECT_EQ(a, Read());
}

TEST_F(MoveButtonTest, FourButtonFileMovesWriteAllFiveRecords) {
  StartWith("Dremlo Model D", 4);
  Assignments a = Read();
  // On the four-button model the first File record, index 5, starts with tag 2002.
  ASSERT_EQ(2002u, a.tags[5]);
  DragBetween('FILM', 'PRNM');
  // A File move changes all five File records, indexes 5 to 9, together; slot 2 goes to 2, and to
  // 8 again when the mark comes back.
  for (int k = 5; k < 10; ++k) a.tags[k] = 0;
  a.tags[1] = 2002;
  a.slots[2] = 2;
  EXPECT_EQ(a, Read());
  DragBetween('PRNM', 'FILM');
  for (int k = 5; k < 10; ++k) a.tags[k] = 2002;
  a.tags[1] = 0;
  a.slots[2] = 8;
  EXPECT_EQ(a, Read());
}

TEST_F(MoveButtonTest, NothingMovesWhileAFunctionDialogIsOpen) {
  StartWith("Dremlo Model A", 7);
  const Assignments a = Read();
  // 'SAVE' opens a function dialog directly; the window is reselected so the drag reaches it, and
  // the drag must still change nothing.
  Window()->ListenToMessage('SAVE', nullptr);
  ASSERT_EQ(1u, CStandInDialog::Made().size());
  Window()->Select();
  DragBetween('CPYM', 'PRNM');
  EXPECT_EQ(a, Read());
  delete CStandInDialog::Made().front();
  EXPECT_EQ(a, Read()) << "the dialog's own write changes nothing either";
}

TEST_F(MoveButtonTest, MarksFollowTheFileAfterCreateMoveButtons) {
  StartWith("Dremlo Model A", 7);
  // The tags are changed in the same bytes CreateMoveButtons then reads, so the marks are rebuilt
  // from the edited values; the seven-button model gets no 'FILM' pane.
  WithPrefs([&](RecordBytes all) {
    PREF_COPY::kTag.set(PREF_ALL::kCopy.in(all), 0);
    PREF_SAVE::kTag.set(PREF_ALL::kSave.in(all), 2000);
    Window()->CreateMoveButtons(all);
  });
  EXPECT_EQ(0, Mark('CPYM'));
  EXPECT_EQ(2000, Mark('SAVM'));
  EXPECT_EQ(nullptr, Window()->FindPaneByID('FILM'));
}

// A mark sits on the window's own background: the corner of Copy's mark and the bare place of
// Print's, which has none, show one colour.
TEST_F(MoveButtonTest, MarksSitOnTheWindowsBackground) {
  StartWith("Dremlo Model A", 7);
  // Print has no mark, so its corner shows only the background.
  ASSERT_EQ(0, Mark('PRNM'));
  Window()->Refresh();
  Window()->UpdatePort();
  int width = 0, height = 0;
  const std::vector<UInt32> pixels = wxdriver::WindowPixels(Window()->GetMacWindow(), &width, &height);
  const auto corner = [&](PaneIDT id) {
    Rect frame;
    Window()->FindPaneByID(id)->CalcPortFrameRect(frame);
    // One pixel in from each frame's top-left corner, at index (top + 1) * width + left + 1.
    return pixels[size_t((frame.top + 1) * width + frame.left + 1)];
  };
  EXPECT_EQ(corner('PRNM'), corner('CPYM'));
}

// A drop area's highlight goes whole once the drag leaves it or drops onto it.
TEST_F(MoveButtonTest, TheDropRingIsRedrawnWhole) {
  StartWith("Dremlo Model A", 7);
  Window()->Refresh();
  Window()->UpdatePort();
  auto* target = dynamic_cast<CDropPane*>(Window()->FindPaneByID('PRNM'));
  // Highlighting and then unhighlighting, with no drag reference, must leave no pixel of the ring
  // within 3 pixels of the frame.
  target->HiliteDropArea(nullptr);
  target->UnhiliteDropArea(nullptr);
  Window()->UpdatePort();
  int width = 0, height = 0;
  const std::vector<UInt32> pixels = wxdriver::WindowPixels(Window()->GetMacWindow(), &width, &height);
  Rect frame;
  Window()->FindPaneByID('PRNM')->CalcPortFrameRect(frame);
  RGBColor ring;
  LMGetHiliteRGB(&ring);
  // The highlight colour has 16 bits per channel; the top byte of each is packed as 0x00RRGGBB, so
  // red 0xFFFF, green 0x8000, blue 0 gives 0x00FF8000.
  const UInt32 ringPixel = UInt32(ring.red >> 8) << 16 | UInt32(ring.green >> 8) << 8 | UInt32(ring.blue >> 8);
  int left = 0;
  // The search area is the frame grown by 3 on each side, clamped to the window's pixels.
  for (int y = std::max(0, frame.top - 3); y < std::min(height, frame.bottom + 3); ++y)
    for (int x = std::max(0, frame.left - 3); x < std::min(width, frame.right + 3); ++x)
      left += pixels[size_t(y * width + x)] == ringPixel;
  EXPECT_EQ(0, left) << "pixels of the ring left";
}

}  // namespace
}  // namespace wxapp

// A popup menu as a hand works it: press, drag and let go; or a click that leaves it open
// and a second click (or a key) that chooses. A menu taller than the screen scrolls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/Display.h"
#include "support/Geometry.h"
#include "toolbox/Clock.h"
#include "windows/Events.h"
#include "windows/Menus.h"
#include "windows/TestDriver.h"

namespace {

using wxtest::P;

// The popup opens at (100, 100) with its first item there; items are 18 pixels apart.
constexpr int kLeft = 100, kTop = 100, kItemHeight = 18;
Point Item(int item) { return P(kLeft + 20, kTop + (item - 1) * kItemHeight + 10); }

struct Gesture {
  const char* name;
  std::function<void()> hand;  // what the hand does after the press that opens the menu
  int chosen;
};

void PrintTo(const Gesture& g, std::ostream* out) { *out << g.name; }

class PopupMenu : public ::testing::TestWithParam<Gesture> {
 protected:
  void SetUp() override {
    DpyUseHeadless();
    FlushEvents(everyEvent, 0);
    ClockSetFake(0, 1000);
    ClockSetAutoAdvance(1);
  }
  void TearDown() override {
    FlushEvents(everyEvent, 0);
    ClockUseReal();
    DisposeMenu(mMenu);
  }
  // What the menu of `count` items answers once the hand has done its part.
  int Choose(int count, const std::function<void()>& hand) {
    mMenu = NewMenu(300, reinterpret_cast<ConstStr255Param>("\0"));
    for (int i = 1; i <= count; ++i) {
      std::string text = std::string(1, char(2 + std::to_string(i).size())) + "No" + std::to_string(i);
      AppendMenu(mMenu, reinterpret_cast<ConstStr255Param>(text.c_str()));
    }
    wxdriver::MouseDown(Item(1));
    hand();
    EventRecord press;
    EXPECT_TRUE(GetNextEvent(mDownMask, &press));
    const SInt32 choice = PopUpMenuSelect(mMenu, kTop, kLeft, 1);
    if (choice == 0) return 0;
    EXPECT_EQ(300, choice >> 16);
    return choice & 0xFFFF;
  }
  MenuRef mMenu = nullptr;
};

const Gesture kGestures[] = {
    {"PressDragRelease", [] { wxdriver::MouseMove(Item(2)); wxdriver::MouseUp(Item(3)); }, 3},
    {"PressDragBackReleaseOnTheFirst", [] { wxdriver::MouseMove(Item(2)); wxdriver::MouseUp(Item(1)); }, 1},
    {"ClickThenClickOnAnItem", [] { wxdriver::MouseUp(Item(1)); wxdriver::Click(Item(4)); }, 4},
    {"ClickThenPressDragRelease",
     [] {
       wxdriver::MouseUp(Item(1));
       wxdriver::Drag(Item(2), Item(5));
     },
     5},
    {"ClickThenClickOutside", [] { wxdriver::MouseUp(Item(1)); wxdriver::Click(P(600, 600)); }, 0},
    {"ClickThenEscape", [] { wxdriver::MouseUp(Item(1)); wxdriver::MouseMove(Item(3)); wxdriver::Key(kEscapeCharCode); }, 0},
    {"ClickThenReturnOnAnItem",
     [] {
       wxdriver::MouseUp(Item(1));
       wxdriver::MouseMove(Item(2));
       wxdriver::Key(kReturnCharCode);
     },
     2},
    {"ClickAndNothingMore", [] { wxdriver::MouseUp(Item(1)); }, 0},
};

TEST_P(PopupMenu, TheHandChoosesTheItem) { EXPECT_EQ(GetParam().chosen, Choose(5, GetParam().hand)); }

INSTANTIATE_TEST_SUITE_P(Gestures, PopupMenu, ::testing::ValuesIn(kGestures), [](const auto& info) { return std::string(info.param.name); });

// The headless screen is 900 pixels high: 60 items do not fit, and the menu's last row, at the
// screen's bottom edge, is an arrow; the pointer resting there scrolls to the last item.
TEST_F(PopupMenu, ALongMenuStaysOnTheScreenAndScrollsToItsLastItem) {
  const Point bottomRow = P(kLeft + 20, 890);
  EXPECT_EQ(60, Choose(60, [&] {
              wxdriver::MouseUp(Item(1));
              for (int i = 0; i < 100; ++i) wxdriver::MouseMove(P(kLeft + 20 + i % 2, 890));
              wxdriver::Click(bottomRow);
            }));
}

TEST_F(PopupMenu, ALongMenusBottomRowIsAnArrowUntilItScrolled) {
  EXPECT_EQ(0, Choose(60, [] {
              wxdriver::MouseUp(Item(1));
              wxdriver::Click(P(kLeft + 20, 890));
            }));
}

}  // namespace

/*
 * Checks how TEKey treats single keys in a TextEdit record drawn into a 32-bit offscreen world.
 * Each case restores "abc" with the caret between "b" and "c", presses one key, and compares the
 * text that results.
 */
#include "windows/TextEdit.h"

#include <gtest/gtest.h>

#include <string>

#include "display/Display.h"
#include "quickdraw/QDOffscreen.h"
#include "windows/Events.h"

namespace {

// TextEdit in an offscreen port, holding "abc" with the caret after the "b".
class TextEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    DpyUseHeadless();
    const Rect bounds = {0, 0, 40, 200};
    ASSERT_EQ(NewGWorld(&mWorld, 32, &bounds, nullptr, nullptr, 0), 0);
    SetGWorld(mWorld, nullptr);
    mTE = TENew(&bounds, &bounds);
    TESetText("abc", 3, mTE);
    TESetSelect(2, 2, mTE);
  }
  void TearDown() override {
    TEDispose(mTE);
    DisposeGWorld(mWorld);
  }
  // Reads teLength bytes straight from the text handle, so no terminator is needed.
  std::string Text() const { return std::string(*(*mTE)->hText, size_t((*mTE)->teLength)); }
  GWorldPtr mWorld = nullptr;
  TEHandle mTE = nullptr;
};

TEST_F(TextEdit, AKeyIsTypedOrActsAndAControlCharacterWithNoCaseChangesNothing) {
  const struct {
    UInt16 key;
    const char* text;
  } cases[] = {
      {'x', "abxc"},
      {kReturnCharCode, "ab\rc"},
      {kBackspaceCharCode, "ac"},
      {kDeleteCharCode, "ab"},
      {kLeftArrowCharCode, "abc"},
      {kHomeCharCode, "abc"},
      {kEndCharCode, "abc"},
      {kPageUpCharCode, "abc"},
      {kEscapeCharCode, "abc"},
      {kEnterCharCode, "abc"},
  };
  // From that caret, Backspace removes the "b" and Delete removes the "c". Movement keys and the
  // Escape and Enter codes leave the text unchanged.
  for (const auto& c : cases) {
    TESetText("abc", 3, mTE);
    TESetSelect(2, 2, mTE);
    TEKey(static_cast<SInt16>(c.key), mTE);
    EXPECT_EQ(c.text, Text()) << "key " << c.key;
  }
}

}  // namespace

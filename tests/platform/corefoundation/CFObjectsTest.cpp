#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "corefoundation/CoreFoundation.h"
#include "tests/platform/corefoundation/CFText.h"
#include "toolbox/TextConvert.h"

namespace {

// Every object a test makes is gone when it ends.
class CFObjects : public ::testing::Test {
 protected:
  // The baseline is taken per test, so objects still alive from elsewhere do not count against
  // this one.
  void SetUp() override { mLive = CFLiveObjectCount(); }
  // Any object made in the test and not released keeps the count above the baseline and fails
  // here.
  void TearDown() override { EXPECT_EQ(CFLiveObjectCount(), mLive); }
  CFIndex mLive = 0;
};

using cftest::Text;

TEST_F(CFObjects, HoldsCountAndTheLastReleaseFrees) {
  CFStringRef s = CFStringCreateWithCString(nullptr, "abc", kCFStringEncodingUTF8);
  EXPECT_EQ(CFGetRetainCount(s), 1);
  CFRetain(s);
  EXPECT_EQ(CFGetRetainCount(s), 2);
  CFRelease(s);
  // One retain and one release bring the count back to 1, so the string is still counted live;
  // only the second release frees it.
  EXPECT_EQ(CFLiveObjectCount(), mLive + 1);
  CFRelease(s);
  // Releasing null must be a harmless no-op; the TearDown check shows the count is unchanged by
  // it.
  CFRelease(nullptr);
}

TEST_F(CFObjects, TypeIDsTellTheKindsApart) {
  CFStringRef s = CFSTR("x");
  const UInt8 bytes[] = {1, 2};
  // Only the data is created, so only it is released; the constant string is not.
  CFDataRef d = CFDataCreate(nullptr, bytes, 2);
  EXPECT_EQ(CFGetTypeID(s), CFStringGetTypeID());
  EXPECT_EQ(CFGetTypeID(d), CFDataGetTypeID());
  EXPECT_NE(CFStringGetTypeID(), CFDataGetTypeID());
  EXPECT_NE(CFDictionaryGetTypeID(), CFStringGetTypeID());
  // A call for one type given another answers as for nothing.
  EXPECT_EQ(CFDataGetLength(reinterpret_cast<CFDataRef>(s)), 0);
  CFRelease(d);
}

TEST_F(CFObjects, ConstantStringsAreSharedAndNeverFreed) {
  // The same literal yields the same object. Releasing it must not free it, as the read of the
  // same constant just after shows.
  EXPECT_EQ(CFSTR("FileID"), CFSTR("FileID"));
  CFRelease(CFSTR("FileID"));
  EXPECT_EQ(Text(CFSTR("FileID")), "FileID");
}

TEST_F(CFObjects, StringsConvertBetweenUTF8AndTheScripts) {
  struct Case {
    const char* bytes;
    CFStringEncoding encoding;
    const char* utf8;
  };
  // Each case is round-tripped: bytes in the encoding become a CFString, its UTF-8 form is
  // compared, then it is converted back to the same encoding and compared byte for byte.
  const Case cases[] = {
      {"Dremlo Model A", kCFStringEncodingUTF8, "Dremlo Model A"},
      {"caf\x8e", kCFStringEncodingMacRoman, "caf\xc3\xa9"},
      {"\x83\x58\x83\x4c\x83\x83\x83\x69", kCFStringEncodingMacJapanese, "\xe3\x82\xb9\xe3\x82\xad\xe3\x83\xa3\xe3\x83\x8a"},
  };
  for (const Case& c : cases) {
    CFStringRef s = CFStringCreateWithCString(nullptr, c.bytes, c.encoding);
    ASSERT_NE(s, nullptr) << c.bytes;
    EXPECT_EQ(Text(s), c.utf8);
    // 64 bytes hold every case with its terminator; the longest source is 8 bytes.
    char back[64];
    ASSERT_TRUE(CFStringGetCString(s, back, sizeof back, c.encoding));
    EXPECT_STREQ(back, c.bytes);
    CFRelease(s);
  }
  // 0xFF never occurs in valid UTF-8, so creation must fail with null rather than build a string.
  EXPECT_EQ(CFStringCreateWithCString(nullptr, "\xff\xfe", kCFStringEncodingUTF8), nullptr);
}

TEST_F(CFObjects, GetCStringRefusesWhatDoesNotFit) {
  CFStringRef s = CFStringCreateWithCString(nullptr, "caf\xc3\xa9", kCFStringEncodingUTF8);
  char small[5];
  // The string is 5 UTF-8 bytes, and with the terminator it needs 6. A 5-byte buffer is refused,
  // not truncated.
  EXPECT_FALSE(CFStringGetCString(s, small, sizeof small, kCFStringEncodingUTF8));
  char six[6];
  EXPECT_TRUE(CFStringGetCString(s, six, sizeof six, kCFStringEncodingUTF8));
  // The same buffer fits but ASCII fails, since the last character is outside ASCII.
  EXPECT_FALSE(CFStringGetCString(s, six, sizeof six, kCFStringEncodingASCII));
  // The length is in characters: 4, against 5 UTF-8 bytes.
  EXPECT_EQ(CFStringGetLength(s), 4);
  Str255 p;
  // In MacRoman the string is one byte per character: length byte p[0] is 4, and p[4] is 0x8E, the
  // same byte as in the MacRoman case above.
  ASSERT_TRUE(CFStringGetPascalString(s, p, sizeof p, kCFStringEncodingMacRoman));
  EXPECT_EQ(p[0], 4);
  EXPECT_EQ(p[4], 0x8E);
  CFRelease(s);
}

TEST_F(CFObjects, SystemEncodingFollowsTheSystemScript) {
  SetSystemScriptForLanguage('J');
  EXPECT_EQ(CFStringGetSystemEncoding(), kCFStringEncodingMacJapanese);
  // The script is global state; ending on 'E' leaves later tests with MacRoman as the system
  // encoding.
  SetSystemScriptForLanguage('E');
  EXPECT_EQ(CFStringGetSystemEncoding(), kCFStringEncodingMacRoman);
}

TEST_F(CFObjects, CompareOrdersByCodePoint) {
  struct Case {
    const char* a;
    const char* b;
    CFStringCompareFlags flags;
    CFComparisonResult result;
  };
  // Without flags the order is by code point: uppercase sorts before lowercase, and any two-byte
  // UTF-8 character is above 0x7F, so it sorts after 'z'.
  const Case cases[] = {
      {"OstrelZenbo_PushScan", "OstrelZenbo_PushScan", 0, kCFCompareEqualTo},
      {"abc", "abd", 0, kCFCompareLessThan},
      {"abc", "ab", 0, kCFCompareGreaterThan},
      {"ABC", "abc", 0, kCFCompareLessThan},
      {"ABC", "abc", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"z", "\xc3\xa9", 0, kCFCompareLessThan},
  };
  for (const Case& c : cases) {
    CFStringRef a = CFStringCreateWithCString(nullptr, c.a, kCFStringEncodingUTF8);
    CFStringRef b = CFStringCreateWithCString(nullptr, c.b, kCFStringEncodingUTF8);
    EXPECT_EQ(CFStringCompare(a, b, c.flags), c.result) << c.a << " / " << c.b;
    // CFEqual is case-sensitive: it must be true only for the pair equal with no flags, so "ABC"
    // and "abc" stay unequal even where the case-insensitive compare says equal.
    EXPECT_EQ(CFEqual(a, b), c.result == kCFCompareEqualTo && c.flags == 0);
    CFRelease(a);
    CFRelease(b);
  }
}

TEST_F(CFObjects, DataCopiesRanges) {
  const UInt8 bytes[] = {3, 0, 0, 0, 9};
  CFDataRef d = CFDataCreate(nullptr, bytes, sizeof bytes);
  EXPECT_EQ(CFDataGetLength(d), 5);
  UInt8 out[3] = {0xAA, 0xAA, 0xAA};
  // Range (2, 3) covers indexes 2 to 4, so out[2] receives bytes[4], which is 9.
  CFDataGetBytes(d, CFRangeMake(2, 3), out);
  EXPECT_EQ(out[2], 9);
  UInt8 untouched[2] = {0xAA, 0xAA};
  // Range (4, 2) runs one byte past the 5-byte end; the call must copy nothing, leaving
  // untouched[0] at 0xAA.
  CFDataGetBytes(d, CFRangeMake(4, 2), untouched);
  EXPECT_EQ(untouched[0], 0xAA);
  CFRelease(d);
}

TEST_F(CFObjects, DictionariesHoldTheirKeysAndValues) {
  CFStringRef key = CFStringCreateWithCString(nullptr, "DeviceName", kCFStringEncodingUTF8);
  CFStringRef value = CFStringCreateWithCString(nullptr, "Dremlo", kCFStringEncodingUTF8);
  const void* keys[] = {key, CFSTR("FileID")};
  const void* values[] = {value, CFSTR("x")};
  // The kCFType callbacks make the dictionary retain its keys and values, so releasing key and
  // value just after creation leaves them alive inside d.
  CFDictionaryRef d = CFDictionaryCreate(nullptr, keys, values, 2, &kCFTypeDictionaryKeyCallBacks,
                                         &kCFTypeDictionaryValueCallBacks);
  CFRelease(key);
  CFRelease(value);
  EXPECT_EQ(CFDictionaryGetCount(d), 2);
  // Found by value, not by identity.
  EXPECT_EQ(Text(static_cast<CFStringRef>(CFDictionaryGetValue(d, CFSTR("DeviceName")))), "Dremlo");
  // A key that is absent gives null.
  EXPECT_EQ(CFDictionaryGetValue(d, CFSTR("EventData")), nullptr);
  EXPECT_TRUE(CFDictionaryContainsKey(d, CFSTR("FileID")));
  CFRelease(d);
}

}  // namespace

/*
 * Stores every string as UTF-8 and converts at the edges: bytes in a supported encoding are
 * checked and decoded on creation, and encoded again when copied out to C or Pascal buffers.
 * Length counts UTF-16 units, comparison works on the UTF-8 bytes with optional case folding of A
 * to Z, and constant strings are made once per text and shared.
 */
#include "corefoundation/CFString.h"

#include <cstring>
#include <map>
#include <string>

#include "corefoundation/cfObject.h"
#include "corefoundation/cfString.h"
#include "toolbox/TextConvert.h"

namespace {

// Validity is tested by converting to UTF-16 and throwing the result away.
bool ValidUTF8(std::string_view s) {
  std::u16string units;
  return UTF8ToUTF16(s, &units);
}

bool Decode(std::string_view bytes, CFStringEncoding encoding, std::string* utf8) {
  switch (encoding) {
    case kCFStringEncodingUTF8:
      if (!ValidUTF8(bytes)) return false;
      *utf8 = bytes;
      return true;
    case kCFStringEncodingASCII:
      // Only bytes below 0x80 are ASCII, so any UTF-8 multibyte sequence fails.
      for (unsigned char c : bytes)
        if (c >= 0x80) return false;
      *utf8 = bytes;
      return true;
    case kCFStringEncodingMacRoman:
      return ScriptToUTF8(bytes, utf8, smRoman);
    case kCFStringEncodingMacJapanese:
      return ScriptToUTF8(bytes, utf8, smJapanese);
    // Other encodings, UTF-16 among them, are refused, so creation returns null.
    default:
      return false;
  }
}

bool Encode(const std::string& utf8, CFStringEncoding encoding, std::string* bytes) {
  switch (encoding) {
    case kCFStringEncodingUTF8:
      *bytes = utf8;
      return true;
    case kCFStringEncodingASCII:
      // Text with any non-ASCII character cannot be encoded as ASCII, and the copy fails.
      for (unsigned char c : utf8)
        if (c >= 0x80) return false;
      *bytes = utf8;
      return true;
    case kCFStringEncodingMacRoman:
      return UTF8ToScript(utf8, bytes, smRoman);
    case kCFStringEncodingMacJapanese:
      return UTF8ToScript(utf8, bytes, smJapanese);
    default:
      return false;
  }
}

// Folds ASCII capitals only; bytes of multibyte characters pass unchanged, so case is ignored only
// for A to Z.
unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

cfString::cfString(std::string text) : CFObject(kCFTypeIDString), utf8(std::move(text)) {}

bool cfString::Equal(const CFObject& other) const { return utf8 == static_cast<const cfString&>(other).utf8; }

// Hashes the same bytes that Equal compares, so equal strings hash alike.
CFHashCode cfString::Hash() const { return cfHashBytes(utf8.data(), utf8.size()); }

CFStringRef cfMakeString(std::string utf8) {
  return cfRef<CFStringRef>(new cfString(std::move(utf8)));
}

const std::string* cfUTF8(CFStringRef string) {
  const cfString* s = cfCast<cfString>(string, kCFTypeIDString);
  return s ? &s->utf8 : nullptr;
}

CFTypeID CFStringGetTypeID() { return kCFTypeIDString; }

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes, CFStringEncoding encoding,
                                    Boolean) {
  // A negative length, or a null pointer with bytes to read, is refused; null with length 0 makes
  // an empty string.
  if ((!bytes && numBytes > 0) || numBytes < 0) return nullptr;
  std::string utf8;
  if (!Decode(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(numBytes)), encoding, &utf8))
    return nullptr;
  return cfMakeString(std::move(utf8));
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr, CFStringEncoding encoding) {
  if (!cStr) return nullptr;
  return CFStringCreateWithBytes(alloc, reinterpret_cast<const UInt8*>(cStr), static_cast<CFIndex>(std::strlen(cStr)),
                                 encoding, false);
}

CFIndex CFStringGetLength(CFStringRef string) {
  const std::string* s = cfUTF8(string);
  if (!s) return 0;
  std::u16string units;
  // Counts UTF-16 units, so a character beyond U+FFFF counts as 2.
  UTF8ToUTF16(*s, &units);
  return static_cast<CFIndex>(units.size());
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
  const std::string* s = cfUTF8(string);
  std::string bytes;
  if (!s || !buffer || bufferSize <= 0 || !Encode(*s, encoding, &bytes)) return false;
  // The terminator needs a byte too: a 5-byte result needs a bufferSize of 6 or more, or nothing
  // is written.
  if (static_cast<CFIndex>(bytes.size()) >= bufferSize) return false;
  std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
  return true;
}

Boolean CFStringGetPascalString(CFStringRef string, StringPtr buffer, CFIndex bufferSize, CFStringEncoding encoding) {
  const std::string* s = cfUTF8(string);
  std::string bytes;
  if (!s || !buffer || bufferSize <= 0 || !Encode(*s, encoding, &bytes)) return false;
  // The length byte limits the text to 255 bytes and takes a byte of the buffer, so 10 bytes need
  // a bufferSize of 11; no terminator is written.
  if (bytes.size() > 255 || static_cast<CFIndex>(bytes.size()) >= bufferSize) return false;
  buffer[0] = static_cast<unsigned char>(bytes.size());
  std::memcpy(buffer + 1, bytes.data(), bytes.size());
  return true;
}

const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding) {
  const std::string* s = cfUTF8(string);
  // Only UTF-8 can be lent directly, since it is the stored form; other encodings give null, and
  // the caller must copy instead.
  return s && encoding == kCFStringEncodingUTF8 ? s->c_str() : nullptr;
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options) {
  static const std::string kEmpty;
  const std::string* x = cfUTF8(a);
  const std::string* y = cfUTF8(b);
  // A null or non-string operand compares as empty.
  const std::string& l = x ? *x : kEmpty;
  const std::string& r = y ? *y : kEmpty;
  // UTF-8 byte order is code point order.
  const size_t n = std::min(l.size(), r.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char p = static_cast<unsigned char>(l[i]), q = static_cast<unsigned char>(r[i]);
    if (options & kCFCompareCaseInsensitive) p = Fold(p), q = Fold(q);
    if (p != q) return p < q ? kCFCompareLessThan : kCFCompareGreaterThan;
  }
  if (l.size() == r.size()) return kCFCompareEqualTo;
  // When one is a prefix of the other, the shorter sorts first: "ab" comes before "abc".
  return l.size() < r.size() ? kCFCompareLessThan : kCFCompareGreaterThan;
}

CFStringEncoding CFStringGetSystemEncoding() {
  // Any script other than Japanese maps to MacRoman.
  return GetSystemScript() == smJapanese ? kCFStringEncodingMacJapanese : kCFStringEncodingMacRoman;
}

CFStringRef __CFStringMakeConstantString(const char* cStr) {
  // Never destroyed, so the constants stay reachable until the very end.
  static auto& constants = *new std::map<std::string, cfString*>;
  // Looked up by text, not by pointer, so the same text gives back the same object on every call.
  auto it = constants.find(cStr);
  if (it == constants.end()) {
    auto* s = new cfString(cStr);
    cfMakeConstant(s);
    it = constants.emplace(cStr, s).first;
  }
  return cfRef<CFStringRef>(it->second);
}

/*
 * Implements the property-list scalars as objects: a number holds either a 64-bit integer or a
 * double, with a flag saying which, Booleans are two constant shared values, and a date holds a
 * double. Numbers compare across the two kinds by value, and read back into a requested type only
 * when the value fits that type exactly.
 */
#include "corefoundation/CFNumber.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "corefoundation/cfObject.h"

namespace {

struct cfNumber : CFObject {
  cfNumber(bool isFloat, SInt64 i, double d) : CFObject(kCFTypeIDNumber), isFloat(isFloat), integer(i), real(d) {}
  bool Equal(const CFObject& other) const override {
    auto& o = static_cast<const cfNumber&>(other);
    // Mixed comparisons go through double, so integer 3 equals real 3.0; two integers compare
    // exactly, avoiding the rounding of large values.
    return isFloat || o.isFloat ? AsDouble() == o.AsDouble() : integer == o.integer;
  }
  // Reals hash by their truncated value, so 3.0 hashes like integer 3, which keeps Hash in step
  // with Equal.
  CFHashCode Hash() const override { return static_cast<CFHashCode>(isFloat ? static_cast<SInt64>(real) : integer); }
  double AsDouble() const { return isFloat ? real : static_cast<double>(integer); }
  const bool isFloat;
  const SInt64 integer;
  const double real;
};

struct cfBoolean : CFObject {
  // Made constant so the two shared values stay alive however often they are released.
  explicit cfBoolean(bool v) : CFObject(kCFTypeIDBoolean), value(v) { cfMakeConstant(this); }
  const bool value;
};

struct cfDate : CFObject {
  explicit cfDate(double at) : CFObject(kCFTypeIDDate), at(at) {}
  bool Equal(const CFObject& other) const override { return at == static_cast<const cfDate&>(other).at; }
  CFHashCode Hash() const override { return static_cast<CFHashCode>(at); }
  const double at;
};

template <typename T>
bool Store(SInt64 v, void* out) {
  // Values outside T's range fail and write nothing: 300 asked for as SInt8 returns false.
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
  T t = static_cast<T>(v);
  std::memcpy(out, &t, sizeof t);
  return true;
}

}  // namespace

const CFBooleanRef kCFBooleanTrue = cfRef<CFBooleanRef>(new cfBoolean(true));
const CFBooleanRef kCFBooleanFalse = cfRef<CFBooleanRef>(new cfBoolean(false));

CFTypeID CFNumberGetTypeID() { return kCFTypeIDNumber; }

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr) {
  if (!valuePtr) return nullptr;
  switch (type) {
    case kCFNumberSInt8Type: return cfRef<CFNumberRef>(new cfNumber(false, *static_cast<const SInt8*>(valuePtr), 0));
    case kCFNumberSInt16Type: return cfRef<CFNumberRef>(new cfNumber(false, *static_cast<const SInt16*>(valuePtr), 0));
    case kCFNumberSInt32Type: return cfRef<CFNumberRef>(new cfNumber(false, *static_cast<const SInt32*>(valuePtr), 0));
    case kCFNumberSInt64Type: return cfRef<CFNumberRef>(new cfNumber(false, *static_cast<const SInt64*>(valuePtr), 0));
    case kCFNumberFloat64Type:
    // Float64 and Double are read as the same 8-byte double; any other type gives null.
    case kCFNumberDoubleType: return cfRef<CFNumberRef>(new cfNumber(true, 0, *static_cast<const double*>(valuePtr)));
  }
  return nullptr;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr) {
  const cfNumber* n = cfCast<cfNumber>(number, kCFTypeIDNumber);
  if (!n || !valuePtr) return false;
  if (type == kCFNumberFloat64Type || type == kCFNumberDoubleType) {
    double d = n->AsDouble();
    std::memcpy(valuePtr, &d, sizeof d);
    // Integer to double is exact only if the round trip gives the integer back: 2^53+1 becomes
    // 2^53 and reports false, though the double is still written.
    return !n->isFloat ? static_cast<SInt64>(d) == n->integer : true;
  }
  SInt64 v = n->integer;
  if (n->isFloat) {
    // 2^63 itself is out of range: the largest double below it is the last that fits.
    if (!std::isfinite(n->real) || n->real != std::trunc(n->real) || n->real < -9223372036854775808.0 ||
        n->real >= 9223372036854775808.0)
      return false;
    // Reached only for a finite whole number in range, so the cast is defined: 5.0 gives 5, while
    // 5.5 and NaN have already failed.
    v = static_cast<SInt64>(n->real);
  }
  switch (type) {
    case kCFNumberSInt8Type: return Store<SInt8>(v, valuePtr);
    case kCFNumberSInt16Type: return Store<SInt16>(v, valuePtr);
    case kCFNumberSInt32Type: return Store<SInt32>(v, valuePtr);
    case kCFNumberSInt64Type: return Store<SInt64>(v, valuePtr);
    // Real types were handled above; any other requested type gives false.
    default: return false;
  }
}

CFTypeID CFBooleanGetTypeID() { return kCFTypeIDBoolean; }

CFTypeID CFDateGetTypeID() { return kCFTypeIDDate; }

CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at) { return cfRef<CFDateRef>(new cfDate(at)); }


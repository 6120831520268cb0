// The scalar values a property list holds: numbers, Booleans and dates.
#pragma once

#include "corefoundation/CFBase.h"

typedef const struct __CFNumber* CFNumberRef;
typedef const struct __CFBoolean* CFBooleanRef;
typedef const struct __CFDate* CFDateRef;
typedef double CFAbsoluteTime;  // seconds since 2001-01-01 00:00 GMT

enum CFNumberType : CFIndex {
  kCFNumberSInt8Type = 1,
  kCFNumberSInt16Type = 2,
  kCFNumberSInt32Type = 3,
  kCFNumberSInt64Type = 4,
  kCFNumberFloat64Type = 6,
  kCFNumberDoubleType = 13,
};

CFTypeID CFNumberGetTypeID();
CFNumberRef CFNumberCreate(CFAllocatorRef alloc, CFNumberType type, const void* valuePtr);
// Converts to `type`; false when the value does not fit it exactly.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr);

CFTypeID CFBooleanGetTypeID();
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;

CFTypeID CFDateGetTypeID();
CFDateRef CFDateCreate(CFAllocatorRef alloc, CFAbsoluteTime at);

// Core Foundation strings as UTF-8, for expectations.
#pragma once

#include <string>

#include "corefoundation/CoreFoundation.h"

namespace cftest {

// "<none>" where the string does not convert.
inline std::string Text(CFStringRef s) {
  char buffer[1024];
  return CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<none>";
}

}  // namespace cftest

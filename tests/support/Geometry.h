// Rectangles and points for expectations: written across before down, as coordinates are read,
// and printed in the order the toolbox stores them.
#pragma once

#include <string>

#include "toolbox/MacTypes.h"

namespace wxtest {

inline Rect R(int left, int top, int right, int bottom) {
  return Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
}

inline Point P(int h, int v) { return Point{SInt16(v), SInt16(h)}; }

// "{top,left,bottom,right}" and "(v,h)".
inline std::string Str(const Rect& r) {
  return "{" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right) + "}";
}
inline std::string Str(const Point& p) { return "(" + std::to_string(p.v) + "," + std::to_string(p.h) + ")"; }

}  // namespace wxtest

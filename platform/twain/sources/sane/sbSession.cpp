/*
 * Holds the bridge's single host pointer and session, along with helpers the entry points share
 * for length-prefixed strings, failures and checking the driver's numbers.
 */
#include "sbSession.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const TwainHost* gHost = nullptr;
SbSession gSession;

void sbSetPstr(unsigned char* field, size_t capacity, const std::string& s) {
  // Example: with a capacity of 34, at most 33 characters follow the length byte.
  size_t n = std::min(s.size(), capacity - 1);
  field[0] = static_cast<unsigned char>(n);
  std::memcpy(field + 1, s.data(), n);
}

TW_UINT16 sbFail(TW_UINT16 condition) {
  gSession.condition = condition;
  return TWRC_FAILURE;
}

bool sbPlausible(double value, double most) { return std::isfinite(value) && value > 0 && value <= most; }

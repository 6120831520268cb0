// What the SANE bridge keeps while a source is open: the capabilities the application set
// and the state of the page being transferred.
#pragma once

#include <sane/sane.h>

#include <map>
#include <string>
#include <vector>

#include "sbOptions.h"
#include "sbPage.h"
#include "twain/TwainSource.h"

// The current item of a capability as the application set it.
struct SbValue {
  TW_UINT16 type;
  std::vector<unsigned char> item;
};

// The most a resolution field carries (its whole part is 16 bits).
constexpr double kSbMostResolution = 32767;

// What the device told at its open.
struct SbDeviceFacts {
  double widthMM = 0, heightMM = 0;  // its largest area; 0 where it did not tell
  double resolution = 75;            // until the application asks for one
  bool offersFilm = false;           // a source that carries light through the original
};

// The options asked of the device for the pages to come, until its answer is taken.
struct SbOptionsAsked {
  SbOptionSteps steps;
  SbFrame request;
  size_t feeder = 0, resolution = 0, xResolution = 0, yResolution = 0;  // places of the answers
  bool pending = false;
};

struct SbSession {
  bool open = false;
  std::string product;
  std::string documentSource;  // the configured feeder a reflective light path selects
  bool enabled = false;
  bool transferStarted = false;  // since enabling
  bool pageStarted = false;
  int pagesLeft = 0;             // -1 while a feeder decides
  SbDeviceFacts device;
  SbOptionsAsked options;
  double xres = 0, yres = 0;  // read before the page starts: devices refuse options while scanning
  SbPage page;
  TW_UINT16 condition = TWCC_SUCCESS;
  std::map<TW_UINT16, SbValue> values;
  void* window = nullptr;       // the settings window while the source's interface is shown
  bool closeRequested = false;  // the user cancelled in that window
};

extern const TwainHost* gHost;
extern SbSession gSession;  // one source of the bridge is open at a time

void sbSetPstr(unsigned char* field, size_t capacity, const std::string& s);
// Keeps the condition for the status message and answers failure.
TW_UINT16 sbFail(TW_UINT16 condition);
// Whether a number the driver sent can be a positive quantity of at most `most`.
bool sbPlausible(double value, double most);

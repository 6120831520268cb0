// The search for scanners (every SANE backend, the network's included) that a start makes,
// beside the main window and never holding it up: at a first start, so that a scanner found
// is stored rather than the test device; at a start whose stored scanner is not among the
// devices offered, so that it is found for the scans to come.
#pragma once

#include <vector>

#include "framework/LPeriodical.h"
#include "toolbox/MacTypes.h"

class StartUpSearch : public LPeriodical {
 public:
  // The factory defaults' list of data sources (CPreferences::sSources): the devices known
  // now, at once. A call before the main window is up means a first start: it starts the search.
  static bool DataSourceNames(std::vector<std::vector<unsigned char>>* names);

  StartUpSearch() { StartRepeating(); }
  void SpendTime(const EventRecord& event) override;

 private:
  // The model the factory defaults would store now.
  static void FactoryModel(Str255 model);
  // At a first start, once the search has ended and no dialog is open: the scanner it found
  // first becomes the stored model, unless the stored one was changed meanwhile.
  void TakeFoundModel();

  bool mLooked = false;      // the main window was up and the stored model read
  Str255 mModelAtStart = {0};
  int mSearchesEnded = 0;    // searches ended when this one started
};

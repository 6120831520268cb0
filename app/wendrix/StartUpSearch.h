// The search for scanners across the network that a start makes, beside the main window and
// never before it: at a first start, so that a scanner served there is stored rather than
// the test device; at a start whose stored scanner is not among the local devices, so that
// it is found for the scans to come.
#pragma once

#include <vector>

#include "framework/LPeriodical.h"
#include "toolbox/MacTypes.h"

class StartUpSearch : public LPeriodical {
 public:
  // The factory defaults' list of data sources (CPreferences::sSources): the devices known
  // now, at once. The first call starts the search: it means a first start.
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

// The search for scanners (every SANE backend, the network's included) that a start makes,
// beside the main window and never holding it up: at a first start, so that a scanner found
// is stored rather than the test device (a scan asked for before it ends waits for it); at a
// start whose stored scanner is not among the devices offered, so that it is found for the
// scans to come.
#pragma once

#include <vector>

#include "framework/LPeriodical.h"
#include "prefs/FactoryDefaults.h"
#include "toolbox/MacTypes.h"

class StartUpSearch : public LPeriodical {
 public:
  // The factory defaults' list of data sources (CPreferences::sSources): the devices known
  // now, at once. A call before the main window is up means a first start: it starts the search.
  static bool DataSourceNames(std::vector<std::vector<unsigned char>>* names);

  StartUpSearch();
  ~StartUpSearch() override;
  void SpendTime(const EventRecord& event) override;

  // Before a scan: at a first start whose search has not ended, the loop runs with the watch
  // until it has (and its scanner is stored), or for 30 seconds at most; false when the
  // program quits meanwhile.
  static bool ReadyToScan();

 private:
  // The model the factory defaults would store with these sources.
  static void FactoryModel(const FDSources& sources, Str255 model);
  // At a first start, once the search has ended and no dialog is open: the scanner it found
  // first becomes the stored model, unless the stored one was changed meanwhile (by a push
  // that named its scanner, or in Settings).
  void TakeFoundModel();

  bool mLooked = false;      // the main window was up and the stored model read
  Str255 mModelAtStart = {0};
  int mSearchesEnded = 0;    // searches ended when this one started
};

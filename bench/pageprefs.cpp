// Sets, in a preferences file, what the bench scripts need, as a user choosing it in the
// dialogs would: ITEM, the scan resolution of the Save function and of every File record (the
// resolution menus' item: 5 is 300 dpi, 6 is 400 dpi); "plain", File's PDF options without
// skew correction, orientation or text recognition; "noticed", no notice pending before a File
// run by a scanner button; "quit", the program quitting after such a run (and "noticed").
//
//   pageprefs FILE.pref [ITEM] [plain] [noticed] [quit]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "prefs/PrefFile.h"
#include "prefs/PrefRecords.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"

int main(int argc, char** argv) {
  uint32_t item = 0;
  bool plain = false, noticed = false, quit = false, understood = argc >= 2;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "plain") == 0)
      plain = true;
    else if (std::strcmp(argv[i], "noticed") == 0)
      noticed = true;
    else if (std::strcmp(argv[i], "quit") == 0)
      quit = noticed = true;
    else if ((item = static_cast<uint32_t>(std::atoi(argv[i]))) == 0)
      understood = false;
  }
  if (!understood) {
    std::fprintf(stderr, "usage: pageprefs FILE.pref [ITEM] [plain] [noticed] [quit]\n");
    return 2;
  }
  FSSpec spec{};
  std::vector<uint8_t> data;
  if (FSpMakeFromPOSIXPath(argv[1], &spec) != noErr || PFRead(spec, &data) != noErr) {
    std::fprintf(stderr, "pageprefs: cannot read %s\n", argv[1]);
    return 1;
  }
  const RecordBytes all(data.data(), data.size());
  if (item) PREF_SAVE::kResolution.set(PREF_ALL::kSave.in(all), item);
  if (quit) PREF_SETTING::kQuitOption.set(PREF_ALL::kSetting.in(all), 1);
  for (uint32_t k = 0; k < PREF_ALL::kFileRecords; ++k) {
    const RecordBytes file = PREF_ALL::File(k).in(all);
    if (item) PREF_FILE::kSetting8.set(file, item);
    if (noticed) PREF_FILE::kButtonPending.set(file, 0);
    if (!plain) continue;
    const RecordBytes pdf = PREF_FILE::kPDF.in(file);
    StPDFDialog::kLanguageOption.set(pdf, 0);
    StPDFDialog::kOptionCBCR.set(pdf, 0);
    StPDFDialog::kOptionCBXT.set(pdf, 0);
  }
  return PFWrite(spec, data.data(), data.size()) == noErr ? 0 : 1;
}

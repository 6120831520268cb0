// Sets the scan resolution of the Save function and of every File record in a preferences
// file, as a user choosing it in both dialogs would; with "plain", File's PDF options too:
// no skew correction, no orientation and no text recognition. For bench/page_cost.sh.
//
//   pageprefs FILE.pref ITEM [plain]   (the resolution menus' item: 5 is 300 dpi, 6 is 400 dpi)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "prefs/PrefFile.h"
#include "prefs/PrefRecords.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"

int main(int argc, char** argv) {
  const bool plain = argc == 4 && std::strcmp(argv[3], "plain") == 0;
  if (argc != 3 && !plain) {
    std::fprintf(stderr, "usage: pageprefs FILE.pref ITEM [plain]\n");
    return 2;
  }
  const auto item = static_cast<uint32_t>(std::atoi(argv[2]));
  FSSpec spec{};
  std::vector<uint8_t> data;
  if (FSpMakeFromPOSIXPath(argv[1], &spec) != noErr || PFRead(spec, &data) != noErr) {
    std::fprintf(stderr, "pageprefs: cannot read %s\n", argv[1]);
    return 1;
  }
  const RecordBytes all(data.data(), data.size());
  PREF_SAVE::kResolution.set(PREF_ALL::kSave.in(all), item);
  for (uint32_t k = 0; k < PREF_ALL::kFileRecords; ++k) {
    const RecordBytes file = PREF_ALL::File(k).in(all);
    PREF_FILE::kSetting8.set(file, item);
    if (!plain) continue;
    const RecordBytes pdf = PREF_FILE::kPDF.in(file);
    StPDFDialog::kLanguageOption.set(pdf, 0);
    StPDFDialog::kOptionCBCR.set(pdf, 0);
    StPDFDialog::kOptionCBXT.set(pdf, 0);
  }
  return PFWrite(spec, data.data(), data.size()) == noErr ? 0 : 1;
}

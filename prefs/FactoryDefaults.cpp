/*
 * Writes factory default values into the preferences record, one function per sub-record (Setting,
 * Copy, Print, Mail, OCR, Save, five File records, two Scan records, Exif), each writing through
 * field accessors into the shared PREF_ALL bytes and returning a view of the sub-record.
 * FDSetDefault calls them in an order that matters: FDScannerDriver stores the model name first,
 * and FDSetting, the scan-settings head, FDOCR and FDExif read that model back from the Setting
 * record. Helpers in the anonymous namespace hold the defaults the records share, such as the PDF,
 * JPEG, PICT and TIFF dialog records and a default file name with a one-entry history. FDSources
 * supplies the measurement system, the data source list and whether folders may be made. The file
 * also restores damaged button captions from string list 300, and resets out-of-range fields by
 * copying them from a freshly built factory record.
 */
#include "prefs/FactoryDefaults.h"

#include <algorithm>

#include "prefs/LanguageTables.h"
#include "prefs/SiteDefaults.h"
#include "prefs/WXDefaultDir.h"
#include "prefs/WXExifInit.h"
#include "prefs/WXModels.h"
#include "toolbox/Resources.h"

namespace {

constexpr uint16_t kMaxScanWidth = 2160;  // MaxScanSize, tenths of a millimetre
constexpr uint16_t kMaxScanHeight = 2970;
// Compared with the configured product ID in ScanSettings: a match sets the second image mode to
// 1, any other ID, including 0 for no model, sets it to 2.
constexpr uint16_t kProduct0x1120 = 0x1120;
// A Pascal string of length zero, written to clear the typed file name fields.
const unsigned char kEmptyName[1] = {0};

// String lists of the button names and of the default base file names.
constexpr short kButtonNames = 300;

// The length byte is zeroed first, so if GetIndString writes nothing the caller gets an empty
// string rather than uninitialised stack bytes.
void StringItem(short list, short item, Str255 out) {
  out[0] = 0;
  GetIndString(out, list, item);
}

// Reads item `item` of the STR# list `list` and stores it in the given string field of rec.
void SetStringItem(RecordBytes rec, PrefStr255 field, short list, short item) {
  Str255 s;
  StringItem(list, item, s);
  field.set(rec, s);
}

// Both helpers read only src.metric: metric gives the A4 row and centimetres, otherwise the letter
// row and inches.
uint32_t PaperIndex(const FDSources& src) { return uint32_t(src.metric ? Paper_Size_A4 : Paper_Size_letter); }
uint32_t Unit(const FDSources& src) { return src.metric ? PrefDocSize::kCentimetre : PrefDocSize::kInch; }

// The same two numbers are written for either measurement system; only the unit tag stored with
// them changes.
void CustomSize(RecordBytes rec, PrefDocSize field, const FDSources& src) {
  field.set(rec, kMaxScanWidth, kMaxScanHeight, Unit(src));
}

// Product ID of the configured model, with the stored TWAIN flag.
long ConfiguredProductID(RecordBytes all) {
  // Reads the model from the Setting record, so it gives a meaningful ID only after
  // FDScannerDriver has stored one; an empty or unknown model, or a TWAIN flag of 0, gives 0.
  RecordBytes setting = PREF_ALL::kSetting.in(all);
  Str255 model;
  PREF_SETTING::kModelName.get(setting, model);
  return FDProductID(PREF_SETTING::kTWAIN.get(setting), model);
}

void DefaultFolder(RecordBytes rec, PrefSpec field, const FDSources& src) {
  // Cleared first, so the field stays empty when src.makeFolders is false or Get_Default_Dir
  // fails; only a success stores a folder.
  field.clear(rec);
  FSSpec folder{};
  if (src.makeFolders && CWXUtility::Get_Default_Dir(&folder)) field.set(rec, folder);
}

// The default base file name, and a history holding it alone.
void DefaultNameAndHistory(RecordBytes rec, PrefStr255 nameField, PrefHistory history, short list) {
  // Item 1 of the list becomes the name, and the history is left with a count of 1 whose entry 0
  // equals that name, so no older entries remain counted.
  Str255 name;
  StringItem(list, 1, name);
  nameField.set(rec, name);
  history.setCount(rec, 1);
  history.setEntry(rec, 0, name);
}

// A target application from the site defaults, or cleared.
void SiteApplication(RecordBytes rec, PrefSpec field, short aliasID) {
  FSSpec app{};
  // A failed alias resolution clears the field instead of leaving the value the record held
  // before.
  if (SDResolveAlias(aliasID, &app)) field.set(rec, app);
  else field.clear(rec);
}

// Mail and Save share one PDF default; the File records also set kUnused4 to 1 and write
// kSavedCompression, and records 1 to 4 zero kUnused108 as well.
enum class PDFVariant { kMailSave, kFileRecord0, kFileRecordN };

void PDFDefaults(RecordBytes pdf, PDFVariant variant) {
  const bool file = variant != PDFVariant::kMailSave;
  StPDFDialog::kLanguageOption.set(pdf, 1);
  StPDFDialog::kUnused4.set(pdf, file ? 1 : 0);
  StPDFDialog::kUnused8.set(pdf, 0);
  StPDFDialog::kLanguage.set(pdf, FDLanguageValue());
  StPDFDialog::kCompression.set(pdf, 1);
  // Only File records write kSavedCompression; in the Mail and Save PDF records it keeps whatever
  // bytes it held.
  if (file) StPDFDialog::kSavedCompression.set(pdf, 1);
  StPDFDialog::kRestricted.set(pdf, 0);
  StPDFDialog::kAppendTo.clear(pdf);
  StPDFDialog::kOptionCBCR.set(pdf, 1);
  StPDFDialog::kOptionCBXT.set(pdf, 1);
  StPDFDialog::kOptionCBXP.set(pdf, 0);
  // Only File records 1 to 4 touch kUnused108; record 0 and the Mail and Save records leave it
  // unchanged.
  if (variant == PDFVariant::kFileRecordN) StPDFDialog::kUnused108.set(pdf, 0);
}

// Unlike the PDF defaults, the language option is off and compression is 2.
void JPEGDefaults(RecordBytes jpeg) {
  StJPEGDialog::kLanguageOption.set(jpeg, 0);
  StJPEGDialog::kLanguage.set(jpeg, FDLanguageValue());
  StJPEGDialog::kOptionSLT.set(jpeg, 0);
  StJPEGDialog::kOptionPRB.set(jpeg, 0);
  StJPEGDialog::kCompression.set(jpeg, 2);
}

// Used for both the PICT and the TIFF record; the same as the JPEG defaults minus the compression
// field.
void OtherDefaults(RecordBytes other) {
  StOtherDialog::kLanguageOption.set(other, 0);
  StOtherDialog::kLanguage.set(other, FDLanguageValue());
  StOtherDialog::kOptionSLT.set(other, 0);
  StOtherDialog::kOptionPRB.set(other, 0);
}

// The scan settings at the head of the Copy, Print, Save and Scan records.
void ScanSettings(RecordBytes rec, RecordBytes all, const FDSources& src, uint32_t source, uint32_t imageMode,
                  uint32_t resolution) {
  using R = PrefScanSettings;
  // Only source, image mode and resolution come from the caller; for example FDCopy passes 3, 3, 2
  // and FDSave passes 1, 3, 5, while the last source and the second resolution and paper size are
  // fixed.
  R::kSource.set(rec, source);
  R::kLastSource.set(rec, 1);
  R::kImageMode.set(rec, imageMode);
  // Depends on the model FDScannerDriver stored, so a record reset on its own uses whatever model
  // the Setting record holds at that moment.
  R::kImageMode2.set(rec, ConfiguredProductID(all) == kProduct0x1120 ? 1 : 2);
  R::kResolution.set(rec, resolution);
  R::kResolution2.set(rec, 2);
  R::kPaperSize.set(rec, PaperIndex(src));
  R::kPaperSize2.set(rec, 1);
}

// The JPEG, PICT and TIFF settings records inside a function record.
template <class R>
void ImageFormatDefaults(RecordBytes rec) {
  // R must declare kJPEG, kPICT and kTIFF sub-records; this holds for the File, Scan, Mail, OCR
  // and Save records it is used with.
  JPEGDefaults(R::kJPEG.in(rec));
  OtherDefaults(R::kPICT.in(rec));
  OtherDefaults(R::kTIFF.in(rec));
}

// How much of a File record a reset writes.
struct FileReset {
  // FDFile passes all three as true; FDFileTab passes false here, because it writes the current
  // tab itself, and true for the other two only when the tab is 0.
  bool currentTab;   // +0
  bool siteApp;      // record 0's target application from the site defaults
  bool flag3672;     // +3672
};

// Both tables are indexed by File record number k; for example record 1 gets current tab 0 and
// setting 4 value 3, while record 3 gets current tab 1 and setting 4 value 1.
constexpr uint32_t kFileTabDefault[PREF_ALL::kFileRecords] = {1, 0, 1, 1, 1};
constexpr uint32_t kFileSetting4[PREF_ALL::kFileRecords] = {3, 3, 3, 1, 3};

// Most fields are written for every k, but kFlag3673 is 1 only in record 4, kFlag3674 is left
// untouched in record 1, and only record 0 can have its target application reset.
void FileRecord(RecordBytes all, uint32_t k, const FileReset& how, const FDSources& src) {
  using R = PREF_FILE;
  RecordBytes rec = PREF_ALL::File(k).in(all);
  if (how.currentTab) R::kCurrentTab.set(rec, kFileTabDefault[k]);
  R::kSetting4.set(rec, kFileSetting4[k]);
  R::kSetting8.set(rec, 5);
  R::kPaperSize.set(rec, PaperIndex(src));
  R::kSetting16.set(rec, 2);
  R::kFlag20.set(rec, 0);
  R::kFlag21.set(rec, 1);
  // Every File record gets caption item 6 and the name list 5000, although FDButtonNames and
  // FDFileNames write only record 0.
  SetStringItem(rec, R::kButtonName, kButtonNames, 6);
  DefaultNameAndHistory(rec, R::kDefaultFileName, R::kHistory, 5000);
  R::kFileName.set(rec, kEmptyName);
  DefaultFolder(rec, R::kFolder, src);
  if (k == 0 && how.siteApp) SiteApplication(rec, R::kTargetApp, 5002);
  R::kTag.set(rec, kButtonTagBase + 2);
  CustomSize(rec, R::kCustomSize, src);
  PDFDefaults(R::kPDF.in(rec), k == 0 ? PDFVariant::kFileRecord0 : PDFVariant::kFileRecordN);
  ImageFormatDefaults<R>(rec);
  if (how.flag3672) R::kFlag3672.set(rec, 0);
  R::kFlag3673.set(rec, k == 4 ? 1 : 0);
  if (k != 1) R::kFlag3674.set(rec, 0);
  R::kFlag3675.set(rec, 0);
  R::kSetting3676.set(rec, 0);
  R::kFlag3680.set(rec, 1);
  R::kButtonPending.set(rec, 1);
}

RecordBytes ScanRecord(RecordBytes all, bool scan2, const FDSources& src) {
  using R = PREF_SCANX;
  // Scan1 and Scan2 differ only in the caption item (7 or 8), the name list (6000 or 7000), the
  // site alias (5000 or 5001) and the tag, which is kButtonTagBase + 1 for Scan1 and 0 for Scan2.
  RecordBytes rec = (scan2 ? PREF_ALL::kScan2 : PREF_ALL::kScan1).in(all);
  // Source 3, image mode 5 and resolution 5, the same for both Scan records.
  ScanSettings(rec, all, src, 3, 5, 5);
  R::kFileType.set(rec, 2);
  R::kCheckUION.set(rec, 0);
  R::kCheckDYIN.set(rec, 1);
  SetStringItem(rec, R::kButtonName, kButtonNames, scan2 ? 8 : 7);
  DefaultNameAndHistory(rec, R::kDefaultFileName, R::kHistory, scan2 ? 7000 : 6000);
  DefaultFolder(rec, R::kFolder, src);
  SiteApplication(rec, R::kTargetApp, scan2 ? 5001 : 5000);
  R::kTag.set(rec, scan2 ? 0 : kButtonTagBase + 1);
  CustomSize(rec, R::kCustomSize, src);
  R::kCheckFIRE.set(rec, 0);
  ImageFormatDefaults<R>(rec);
  R::kCheckEZFN.set(rec, 0);
  R::kFlag3437.set(rec, 0);
  return rec;
}

}  // namespace

long FDProductID(unsigned char isTWAIN, ConstStr255Param modelName) {
  // Any non-zero flag value counts as set; the ID comes from the matching scanner table row, or 0
  // when no row matches.
  if (!isTWAIN) return 0;
  const ScannerTableRow* row = ScannerTableFind(modelName);
  return row ? row->productID : 0;
}

uint32_t FDLanguageValue() {
  // J and E are tested before F, so a build for which several of these hold gets 1.
  if (IS_J || IS_E) return 1;
  if (IS_F) return 2;
  return 4;
}

void FDSetDefault(RecordBytes all, const FDSources& src) {
  // FDScannerDriver must stay first, because the model name it writes is read by FDSetting,
  // ScanSettings (for Copy, Print, Save and both Scan records), FDOCR and FDExif.
  FDScannerDriver(all, src);
  FDSetting(all, src);
  FDCopy(all, src);
  FDPrint(all, src);
  FDMail(all, src);
  FDOCR(all, src);
  FDSave(all, src);
  FDFile(all, src);
  FDScan1(all, src);
  FDScan2(all, src);
  PREF_ALL::kWindowTop.set(all, 0);
  PREF_ALL::kWindowLeft.set(all, 0);
  FDExif(all);
  PREF_ALL::kLastButton.set(all, 0);
}

RecordBytes FDScannerDriver(RecordBytes all, const FDSources& src) {
  // Starts empty, so with no list or no known source the stored model name becomes empty and
  // replaces any earlier one.
  Str255 name = {0};
  std::vector<std::vector<unsigned char>> sources;
  if (src.dataSources && src.dataSources(&sources)) {
    for (const std::vector<unsigned char>& product : sources) {
      // Skips entries too short for their own length byte; for example {5, 'A', 'B'} claims five
      // characters but holds two.
      if (product.empty() || product.size() < size_t(product[0]) + 1) continue;
      // Copies the length byte and that many characters, so trailing bytes after the Pascal string
      // are ignored.
      if (ScannerTableFind(product.data())) std::copy(product.begin(), product.begin() + product[0] + 1, name);
      // Stops at the first source the scanner table knows; unknown entries leave the name empty
      // and the loop goes on.
      if (name[0] != 0) break;
    }
  }
  RecordBytes setting = PREF_ALL::kSetting.in(all);
  PREF_SETTING::kModelName.set(setting, name);
  return setting;
}

RecordBytes FDSetting(RecordBytes all, const FDSources& src) {
  using R = PREF_SETTING;
  RecordBytes rec = PREF_ALL::kSetting.in(all);
  Str255 model;
  R::kModelName.get(rec, model);
  // Passes flag 1 instead of the stored kTWAIN, which this function sets to 1 below, so the check
  // does not depend on the old flag value.
  const bool fourButtons = CWXUtility::Is4ButtonDriver(FDProductID(1, model));
  R::kButtonSlot0.set(rec, 1);
  R::kButtonSlot1.set(rec, 6);
  // Slot 2 is written only for four-button drivers; for any other model it keeps the value the
  // record already held.
  if (fourButtons) R::kButtonSlot2.set(rec, 8);
  R::kButtonSlot3.set(rec, 3);
  SetStringItem(rec, R::kButtonName, kButtonNames, 9);
  SetStringItem(rec, R::kPopupText, kButtonNames, 10);
  R::kTWAIN.set(rec, 1);
  R::kTag.set(rec, 0);
  R::kFilmAdapter.set(rec, 1);
  R::kQuitOption.set(rec, 0);
  R::kCheckDone.set(rec, 0);
  FSSpec temp{}, base{};
  // Both folders are stored only when both are found; otherwise the fields keep their previous
  // bytes, which are zero in the fresh buffer FDResetOutOfRange builds.
  if (src.makeFolders && CWXUtility::Get_Default_TempDir(&temp, &base)) {
    R::kTempFolder.set(rec, temp);
    R::kTempBase.set(rec, base);
  }
  return rec;
}

RecordBytes FDCopy(RecordBytes all, const FDSources& src) {
  using R = PREF_COPY;
  RecordBytes rec = PREF_ALL::kCopy.in(all);
  // Source 3, image mode 3 and resolution 2; resolution 2 fits the three-item Copy resolution
  // range that RangeChecks applies.
  ScanSettings(rec, all, src, 3, 3, 2);
  R::kBrightness.set(rec, 4);
  // Stores the popup constant for 100 percent, while the custom percentage of 100 lies within the
  // 25 to 400 range that RangeChecks enforces.
  R::kScale.set(rec, uint32_t(Copy_Popup_100Percent));
  R::kScale2.set(rec, 1);
  R::kCustomPercent.set(rec, 100);
  R::kCheckUION.set(rec, 0);
  SetStringItem(rec, R::kButtonName, kButtonNames, 1);
  R::kTag.set(rec, kButtonTagBase);
  CustomSize(rec, R::kCustomSize, src);
  R::kScanOption.set(rec, 1);
  R::kFirstPage.set(rec, 1);
  R::kLastPage.set(rec, 1);
  R::kCopies.set(rec, 1);
  R::kCollate.set(rec, 1);
  return rec;
}

RecordBytes FDPrint(RecordBytes all, const FDSources& src) {
  using R = PREF_PRINT;
  RecordBytes rec = PREF_ALL::kPrint.in(all);
  // Source 1, image mode 5 and resolution 2; unlike Copy, the tag is 0.
  ScanSettings(rec, all, src, 1, 5, 2);
  R::kBrightness.set(rec, 4);
  R::kCheckUION.set(rec, 0);
  SetStringItem(rec, R::kButtonName, kButtonNames, 2);
  R::kTag.set(rec, 0);
  CustomSize(rec, R::kCustomSize, src);
  R::kJob308.set(rec, 1);
  R::kJob312.set(rec, 1);
  R::kJob316.set(rec, 1);
  R::kCopies.set(rec, 1);
  R::kJobFlag.set(rec, 1);
  return rec;
}

RecordBytes FDMail(RecordBytes all, const FDSources& src) {
  using R = PREF_MAIL;
  RecordBytes rec = PREF_ALL::kMail.in(all);
  // Mail has no ScanSettings head; RangeChecks later tests these first fields (5, 1, paper, 1, 1)
  // against the image mode, resolution, paper size, size limit and file type popups.
  R::kSetting0.set(rec, 5);
  R::kSetting4.set(rec, 1);
  R::kPaperSize.set(rec, PaperIndex(src));
  R::kSetting12.set(rec, 1);
  R::kSetting16.set(rec, 1);
  R::kCheckUION.set(rec, 0);
  R::kCheckDYIN.set(rec, 1);
  SetStringItem(rec, R::kButtonName, kButtonNames, 3);
  DefaultNameAndHistory(rec, R::kDefaultFileName, R::kHistory, 2000);
  R::kFileName.set(rec, kEmptyName);
  DefaultFolder(rec, R::kFolder, src);
  R::kMailApp.clear(rec);
  R::kTag.set(rec, kButtonTagBase + 3);
  CustomSize(rec, R::kCustomSize, src);
  PDFDefaults(R::kPDF.in(rec), PDFVariant::kMailSave);
  ImageFormatDefaults<R>(rec);
  R::kCheckAIRE.set(rec, 0);
  R::kMailAppCount.set(rec, 0);
  // The whole application list is zeroed along with the zero count, so no entries from before the
  // reset stay behind.
  rec.fill(R::kMailApps.off, R::kMailApps.size, 0);
  R::kCheckEZFN.set(rec, 0);
  R::kFlag21601.set(rec, 0);
  R::kSetting21604.set(rec, 0);
  return rec;
}

RecordBytes FDOCR(RecordBytes all, const FDSources& src) {
  using R = PREF_OCR;
  RecordBytes rec = PREF_ALL::kOCR.in(all);
  // Colour OCR drivers get colour mode 3 and setting 2, other models 1 and 1; the driver is looked
  // up from the model FDScannerDriver stored.
  const bool colour = CWXUtility::IsColorOCRDriver(ConfiguredProductID(all));
  R::kColourMode.set(rec, colour ? 3 : 1);
  R::kSetting4.set(rec, 1);
  R::kPaperSize.set(rec, PaperIndex(src));
  R::kColourSetting.set(rec, colour ? 2 : 1);
  R::kFlag16.set(rec, 0);
  R::kCheckDYIN.set(rec, 1);
  SetStringItem(rec, R::kButtonName, kButtonNames, 4);
  DefaultNameAndHistory(rec, R::kDefaultFileName, R::kHistory, 3000);
  DefaultFolder(rec, R::kFolder, src);
  SiteApplication(rec, R::kOCRApp, 5003);
  R::kTag.set(rec, 0);
  CustomSize(rec, R::kCustomSize, src);
  ImageFormatDefaults<R>(rec);
  R::kCheckEZFN.set(rec, 0);
  R::kFlag3413.set(rec, 0);
  R::kSetting3416.set(rec, 0);
  return rec;
}

RecordBytes FDSave(RecordBytes all, const FDSources& src) {
  using R = PREF_SAVE;
  RecordBytes rec = PREF_ALL::kSave.in(all);
  // Source 1, image mode 3 and resolution 5; Save uses the same PDF defaults as Mail.
  ScanSettings(rec, all, src, 1, 3, 5);
  R::kFileType.set(rec, 2);
  R::kCheckUION.set(rec, 0);
  R::kCheckDYIN.set(rec, 1);
  SetStringItem(rec, R::kButtonName, kButtonNames, 5);
  DefaultNameAndHistory(rec, R::kDefaultFileName, R::kHistory, 4000);
  R::kFileName.set(rec, kEmptyName);
  DefaultFolder(rec, R::kFolder, src);
  R::kTag.set(rec, 0);
  CustomSize(rec, R::kCustomSize, src);
  PDFDefaults(R::kPDF.in(rec), PDFVariant::kMailSave);
  ImageFormatDefaults<R>(rec);
  R::kCheckFORE.set(rec, 0);
  R::kCheckEZFN.set(rec, 0);
  R::kFlag3622.set(rec, 0);
  R::kSetting3624.set(rec, 0);
  return rec;
}

RecordBytes FDFile(RecordBytes all, const FDSources& src) {
  // Resets all five records fully, including current tab, record 0's target application and
  // kFlag3672.
  for (uint32_t k = 0; k < PREF_ALL::kFileRecords; ++k) FileRecord(all, k, FileReset{true, true, true}, src);
  return PREF_ALL::File(0).in(all);
}

RecordBytes FDFileTab(RecordBytes all, long tab, const FDSources& src) {
  using R = PREF_FILE;
  // Tab 0 puts 0 into records 0 and 1; any other tab value is written into records 0, 2, 3 and 4,
  // leaving record 1 as it was; for example tab 2 stores 2 in those four.
  if (tab == 0) {
    R::kCurrentTab.set(PREF_ALL::File(0).in(all), 0);
    R::kCurrentTab.set(PREF_ALL::File(1).in(all), 0);
  } else {
    for (uint32_t k : {0u, 2u, 3u, 4u}) R::kCurrentTab.set(PREF_ALL::File(k).in(all), uint32_t(tab));
  }
  // Every File record is marked button-pending and gets the File tag back, whatever the tab.
  for (uint32_t k = 0; k < PREF_ALL::kFileRecords; ++k) {
    RecordBytes rec = PREF_ALL::File(k).in(all);
    R::kButtonPending.set(rec, 1);
    R::kTag.set(rec, kButtonTagBase + 2);
  }
  // For a tab outside 0 to 3 only the steps above run, and record 0 is returned.
  if (tab < 0 || tab > 3) return PREF_ALL::File(0).in(all);

  // Resets record 0 and the tab's record tab + 1, for example records 0 and 3 for tab 2; only tab
  // 0 also resets record 0's target application and kFlag3672.
  const FileReset how{false, tab == 0, tab == 0};
  FileRecord(all, 0, how, src);
  FileRecord(all, uint32_t(tab) + 1, how, src);
  // FileRecord skips kFlag3674 for record 1, so tab 0 clears it here.
  if (tab == 0) R::kFlag3674.set(PREF_ALL::File(1).in(all), 0);
  // Tab 3 sets kFlag3680 in all five records, not only in the two FileRecord reset.
  if (tab == 3)
    for (uint32_t k = 0; k < PREF_ALL::kFileRecords; ++k) R::kFlag3680.set(PREF_ALL::File(k).in(all), 1);
  return PREF_ALL::File(uint32_t(tab) + 1).in(all);
}

RecordBytes FDScan1(RecordBytes all, const FDSources& src) { return ScanRecord(all, false, src); }
RecordBytes FDScan2(RecordBytes all, const FDSources& src) { return ScanRecord(all, true, src); }

RecordBytes FDExif(RecordBytes all) {
  Str255 model;
  // Reads the model from the Setting record, so it runs after FDScannerDriver in FDSetDefault.
  PREF_SETTING::kModelName.get(PREF_ALL::kSetting.in(all), model);
  RecordBytes exif = PREF_ALL::kExif.in(all);
  CWXUtility::InitExifInfo(exif, model);
  return exif;
}

void FDButtonNames(RecordBytes all) {
  // Rewrites captions only, using the same item numbers as the reset functions; among the File
  // records only record 0 gets one.
  SetStringItem(PREF_ALL::kCopy.in(all), PREF_COPY::kButtonName, kButtonNames, 1);
  SetStringItem(PREF_ALL::kMail.in(all), PREF_MAIL::kButtonName, kButtonNames, 3);
  SetStringItem(PREF_ALL::kOCR.in(all), PREF_OCR::kButtonName, kButtonNames, 4);
  SetStringItem(PREF_ALL::kSave.in(all), PREF_SAVE::kButtonName, kButtonNames, 5);
  SetStringItem(PREF_ALL::File(0).in(all), PREF_FILE::kButtonName, kButtonNames, 6);
  SetStringItem(PREF_ALL::kScan1.in(all), PREF_SCANX::kButtonName, kButtonNames, 7);
  SetStringItem(PREF_ALL::kScan2.in(all), PREF_SCANX::kButtonName, kButtonNames, 8);
  SetStringItem(PREF_ALL::kSetting.in(all), PREF_SETTING::kButtonName, kButtonNames, 9);
}

void FDFileNames(RecordBytes all) {
  // Rewrites only the default name fields; histories, typed names and other File records keep
  // their contents.
  SetStringItem(PREF_ALL::kMail.in(all), PREF_MAIL::kDefaultFileName, 2000, 1);
  SetStringItem(PREF_ALL::kOCR.in(all), PREF_OCR::kDefaultFileName, 3000, 1);
  SetStringItem(PREF_ALL::kSave.in(all), PREF_SAVE::kDefaultFileName, 4000, 1);
  SetStringItem(PREF_ALL::File(0).in(all), PREF_FILE::kDefaultFileName, 5000, 1);
  SetStringItem(PREF_ALL::kScan1.in(all), PREF_SCANX::kDefaultFileName, 6000, 1);
  SetStringItem(PREF_ALL::kScan2.in(all), PREF_SCANX::kDefaultFileName, 7000, 1);
}

namespace {

bool HasControlBytes(ConstStr255Param s) {
  // Walks the Pascal string's characters; bytes below 0x20 and 0x7F count as control bytes, while
  // 0x80 and above pass.
  for (int i = 1; i <= s[0]; ++i)
    if (s[i] < 0x20 || s[i] == 0x7F) return true;
  return false;
}

void RepairCaption(RecordBytes rec, PrefStr255 field, short item) {
  Str255 s;
  field.get(rec, s);
  // A caption without control bytes is left exactly as stored.
  if (HasControlBytes(s)) SetStringItem(rec, field, kButtonNames, item);
}

}  // namespace

void FDRepairRecord(RecordBytes all) {
  RepairCaption(PREF_ALL::kCopy.in(all), PREF_COPY::kButtonName, 1);
  RepairCaption(PREF_ALL::kMail.in(all), PREF_MAIL::kButtonName, 3);
  RepairCaption(PREF_ALL::kOCR.in(all), PREF_OCR::kButtonName, 4);
  RepairCaption(PREF_ALL::kSave.in(all), PREF_SAVE::kButtonName, 5);
  // All five File records are checked and, when damaged, restored from item 6.
  for (int k = 0; k < 5; ++k) RepairCaption(PREF_ALL::File(k).in(all), PREF_FILE::kButtonName, 6);
  RepairCaption(PREF_ALL::kScan1.in(all), PREF_SCANX::kButtonName, 7);
  RepairCaption(PREF_ALL::kScan2.in(all), PREF_SCANX::kButtonName, 8);
  RepairCaption(PREF_ALL::kSetting.in(all), PREF_SETTING::kButtonName, 9);
}

namespace {

// One field and the values it may hold.
struct RangeCheck {
  // kU32 is an inclusive lo..hi test, kFlag allows 0 or 1, kName limits a length byte to
  // kMaxTypedName, and kSpecName limits the name length inside an FSSpec record.
  enum Kind { kU32, kFlag, kName, kSpecName } kind;
  size_t off;  // in PREF_ALL
  // Read only by the kU32 case; the other kinds ignore them.
  uint32_t lo = 0, hi = 0;
};

constexpr uint32_t kMaxFunction = 9;
// Items of the dialogs' popups.
constexpr uint32_t kSourceItems = 3, kImageModeItems = 7, kResolutionItems = 9, kCopyResolutions = 3;
constexpr uint32_t kSaveFileTypes = 6, kScanFileTypes = 3, kMailFileTypes = 4, kFileFileTypes = 3;
constexpr uint32_t kMailSizeLimits = 4;
constexpr uint32_t kMaxCopyPercent = 400, kMinCopyPercent = 25;
constexpr uint32_t kMaxFileTab = 3;
constexpr uint8_t kMaxTypedName = 20;   // what the name fields take
constexpr uint8_t kMaxSpecName = 63;

bool InRange(RecordBytes all, const RangeCheck& c) {
  switch (c.kind) {
    case RangeCheck::kU32: {
      const uint32_t v = all.u32(c.off);
      return v >= c.lo && v <= c.hi;
    }
    case RangeCheck::kFlag:
      return all.u8(c.off) <= 1;
    case RangeCheck::kName:
      return all.u8(c.off) <= kMaxTypedName;
    case RangeCheck::kSpecName:
      // The length byte is taken 64 bytes before the end of the FSSpec record, where its 64-byte
      // name begins.
      return all.u8(c.off + kFSSpecRecordSize - 64) <= kMaxSpecName;
  }
  return true;
}

// A name resets its whole 256-byte string and a spec its whole record, so no shorter length is
// ever copied over characters left from before.
size_t FieldSize(const RangeCheck& c) {
  switch (c.kind) {
    case RangeCheck::kU32: return 4;
    case RangeCheck::kFlag: return 1;
    case RangeCheck::kName: return 256;
    case RangeCheck::kSpecName: return kFSSpecRecordSize;
  }
  return 0;
}

// Every field checked, by its place in PREF_ALL.
std::vector<RangeCheck> RangeChecks() {
  // Built anew on each call; every entry holds an absolute offset, the record's offset plus the
  // field's offset within it.
  std::vector<RangeCheck> checks;
  auto u32 = [&](size_t rec, size_t off, uint32_t lo, uint32_t hi) { checks.push_back({RangeCheck::kU32, rec + off, lo, hi}); };
  auto flag = [&](size_t rec, size_t off) { checks.push_back({RangeCheck::kFlag, rec + off}); };
  auto name = [&](size_t rec, size_t off) { checks.push_back({RangeCheck::kName, rec + off}); };
  auto spec = [&](size_t rec, size_t off) { checks.push_back({RangeCheck::kSpecName, rec + off}); };
  // Checks the typed name, a history count from 0 up to kEntries, and every history slot, counted
  // or not.
  auto names = [&](size_t rec, PrefStr255 typed, PrefHistory history) {
    name(rec, typed.off);
    u32(rec, history.off, 0, PrefHistory::kEntries);
    for (uint32_t i = 0; i < PrefHistory::kEntries; ++i) name(rec, history.entryOff(i));
  };
  // The upper bound is the largest Copy popup constant, so any value from 1 up to that constant
  // passes the check.
  const uint32_t copyScales = uint32_t(std::max({Copy_Popup_25Percent, Copy_Popup_47Percent, Copy_Popup_70Percent,
                                                 Copy_Popup_86Percent, Copy_Popup_100Percent, Copy_Popup_115Percent,
                                                 Copy_Popup_141Percent, Copy_Popup_200Percent, Copy_Popup_400Percent,
                                                 Copy_Popup_FitPaper, Copy_Popup_Custom}));

  // The popups' items: where a source, mode, resolution, size or file type item is stored.
  const auto scanSettings = [&](size_t rec, uint32_t resolutions) {
    u32(rec, PrefScanSettings::kSource.off, 1, kSourceItems);
    u32(rec, PrefScanSettings::kImageMode.off, 1, kImageModeItems);
    u32(rec, PrefScanSettings::kResolution.off, 1, resolutions);
    u32(rec, PrefScanSettings::kPaperSize.off, 1, kPaperSizeRows);
  };
  // Copy and Print resolutions are limited to the three Copy items, while Save and both Scan
  // records use the full resolution popup.
  scanSettings(PREF_ALL::kCopy.off, kCopyResolutions);
  scanSettings(PREF_ALL::kPrint.off, kCopyResolutions);
  scanSettings(PREF_ALL::kSave.off, kResolutionItems);
  u32(PREF_ALL::kSave.off, PREF_SAVE::kFileType.off, 1, kSaveFileTypes);
  for (size_t scan : {PREF_ALL::kScan1.off, PREF_ALL::kScan2.off}) {
    scanSettings(scan, kResolutionItems);
    u32(scan, PREF_SCANX::kFileType.off, 1, kScanFileTypes);
  }
  u32(PREF_ALL::kMail.off, PREF_MAIL::kSetting0.off, 1, kImageModeItems);
  u32(PREF_ALL::kMail.off, PREF_MAIL::kSetting4.off, 1, kResolutionItems);
  u32(PREF_ALL::kMail.off, PREF_MAIL::kPaperSize.off, 1, kPaperSizeRows);
  u32(PREF_ALL::kMail.off, PREF_MAIL::kSetting12.off, 1, kMailSizeLimits);
  u32(PREF_ALL::kMail.off, PREF_MAIL::kSetting16.off, 1, kMailFileTypes);
  u32(PREF_ALL::kOCR.off, PREF_OCR::kPaperSize.off, 1, kPaperSizeRows);
  for (uint32_t k = 0; k < PREF_ALL::kFileRecords; ++k) {
    const size_t file = PREF_ALL::File(k).off;
    u32(file, PREF_FILE::kSetting8.off, 1, kResolutionItems);
    u32(file, PREF_FILE::kPaperSize.off, 1, kPaperSizeRows);
    u32(file, PREF_FILE::kSetting16.off, 1, kFileFileTypes);
  }

  const size_t copy = PREF_ALL::kCopy.off;
  u32(copy, PREF_COPY::kScale.off, 1, copyScales);
  u32(copy, PREF_COPY::kCustomPercent.off, kMinCopyPercent, kMaxCopyPercent);
  flag(copy, PREF_COPY::kCheckUION.off);
  flag(copy, PREF_COPY::kCollate.off);
  flag(PREF_ALL::kPrint.off, PREF_PRINT::kCheckUION.off);

  const size_t mail = PREF_ALL::kMail.off;
  flag(mail, PREF_MAIL::kCheckUION.off);
  flag(mail, PREF_MAIL::kCheckDYIN.off);
  names(mail, PREF_MAIL::kDefaultFileName, PREF_MAIL::kHistory);
  name(mail, PREF_MAIL::kFileName.off);
  spec(mail, PREF_MAIL::kFolder.off);
  spec(mail, PREF_MAIL::kMailApp.off);
  u32(mail, PREF_MAIL::kMailAppCount.off, 0, PREF_MAIL::kMaxMailApps);

  const size_t ocr = PREF_ALL::kOCR.off;
  flag(ocr, PREF_OCR::kCheckDYIN.off);
  names(ocr, PREF_OCR::kDefaultFileName, PREF_OCR::kHistory);
  spec(ocr, PREF_OCR::kFolder.off);
  spec(ocr, PREF_OCR::kOCRApp.off);

  const size_t save = PREF_ALL::kSave.off;
  for (PrefU8 f : {PREF_SAVE::kCheckUION, PREF_SAVE::kCheckDYIN, PREF_SAVE::kCheckSVAD}) flag(save, f.off);
  names(save, PREF_SAVE::kDefaultFileName, PREF_SAVE::kHistory);
  name(save, PREF_SAVE::kFileName.off);
  spec(save, PREF_SAVE::kFolder.off);

  for (uint32_t k = 0; k < PREF_ALL::kFileRecords; ++k) {
    const size_t file = PREF_ALL::File(k).off;
    u32(file, PREF_FILE::kCurrentTab.off, 0, kMaxFileTab);
    names(file, PREF_FILE::kDefaultFileName, PREF_FILE::kHistory);
    name(file, PREF_FILE::kFileName.off);
    spec(file, PREF_FILE::kFolder.off);
    spec(file, PREF_FILE::kTargetApp.off);
  }
  for (size_t scan : {PREF_ALL::kScan1.off, PREF_ALL::kScan2.off}) {
    for (PrefU8 f : {PREF_SCANX::kCheckUION, PREF_SCANX::kCheckDYIN, PREF_SCANX::kCheckSVAD}) flag(scan, f.off);
    names(scan, PREF_SCANX::kDefaultFileName, PREF_SCANX::kHistory);
    spec(scan, PREF_SCANX::kFolder.off);
    spec(scan, PREF_SCANX::kTargetApp.off);
  }

  const size_t setting = PREF_ALL::kSetting.off;
  // Each button slot may hold 0 up to kMaxFunction.
  for (uint32_t k = 0; k < PREF_SETTING::kSlots; ++k) u32(setting, PREF_SETTING::ButtonSlot(k).off, 0, kMaxFunction);
  for (PrefU8 f : {PREF_SETTING::kTWAIN, PREF_SETTING::kFilmAdapter, PREF_SETTING::kQuitOption, PREF_SETTING::kCheckDone})
    flag(setting, f.off);
  spec(setting, PREF_SETTING::kTempFolder.off);
  spec(setting, PREF_SETTING::kTempBase.off);

  const size_t exif = PREF_ALL::kExif.off;
  // Each Exif index must lie between 1 and the count its own field declares.
  for (PrefIndex f : {EXIF_PREF::kShutterIndex, EXIF_PREF::kApertureIndex, EXIF_PREF::kISOIndex, EXIF_PREF::kSceneValue,
                      EXIF_PREF::kExposureModeIndex})
    u32(exif, f.off, 1, f.count);
  return checks;
}

}  // namespace

int FDResetOutOfRange(RecordBytes all) {
  // All failures are gathered first; if none are found the record is never touched and 0 is
  // returned.
  std::vector<RangeCheck> bad;
  for (const RangeCheck& c : RangeChecks())
    if (!InRange(all, c)) bad.push_back(c);
  if (bad.empty()) return 0;
  // The factory record is made only for a record that needs it, without folders made or
  // scanners listed.
  std::vector<uint8_t> factory(PREF_ALL::kSize, 0);
  RecordBytes defaults(factory.data(), factory.size());
  // The quiet sources have no data source list, so the factory model is empty and model-dependent
  // fields take their no-model values; metric stays true, so a reset paper size becomes the A4
  // row.
  FDSources quiet;
  quiet.makeFolders = false;
  FDButtonNames(defaults);
  FDFileNames(defaults);
  FDSetDefault(defaults, quiet);
  // Copies each failing field byte for byte from the same offset in the factory record; for
  // example a Copy custom percentage of 500 becomes 100, while every field that passed keeps its
  // bytes.
  for (const RangeCheck& c : bad) std::copy_n(factory.data() + c.off, FieldSize(c), all.data() + c.off);
  return int(bad.size());
}

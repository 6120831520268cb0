// Family numbers: the classic numbers of the system, application and a few well-known
// families, and numbers from 1024 for every installed family (sorted, stable for the run).
// The system and application fonts are the sans-serif font; with a Japanese system script
// fontconfig is asked for one that covers Japanese.
#include "quickdraw/qdFonts.h"

#include <fontconfig/fontconfig.h>
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "quickdraw/Fonts.h"
#include "toolbox/TextConvert.h"

namespace {

// An installed family's number is its index in the sorted list plus 1024; for example, the third
// family in the list is 1026.
constexpr SInt16 kFirstInstalled = 1024;

struct Known {
  SInt16 number;
  const char* name;     // the name callers use
  const char* pattern;  // what fontconfig is asked
};
// Both name lookups check this list before the installed families, so "Times" always gets
// kFontIDTimes even if an installed family has that name.
constexpr Known kKnown[] = {
    {kFontIDGeneva, "Geneva", "sans-serif"}, {kFontIDMonaco, "Monaco", "monospace"},
    {kFontIDTimes, "Times", "serif"},        {kFontIDHelvetica, "Helvetica", "sans-serif"},
    {kFontIDCourier, "Courier", "monospace"},
};

FT_Library Library() {
  // Built once, on first use. FreeType and fontconfig are set up together, so every later
  // fontconfig call can rely on FcInit having run.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    FcInit();
    // fontconfig keeps what it parsed from its configuration until told to let go.
    std::atexit([] { FcFini(); });
    return l;
  }();
  return lib;
}

const std::vector<std::string>& InstalledFamilies() {
  // Fontconfig lists one pattern per font file, so a family with several styles appears many
  // times. Sorting and removing duplicates gives one entry per family and an order that family
  // numbers can rely on.
  static std::vector<std::string> families = [] {
    Library();
    std::vector<std::string> out;
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fs = FcFontList(nullptr, pat, os);
    for (int i = 0; fs && i < fs->nfont; ++i) {
      FcChar8* fam = nullptr;
      if (FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch) out.emplace_back(reinterpret_cast<char*>(fam));
    }
    if (fs) FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }();
  return families;
}

// Family numbers are checked in this order: system and application fonts, the known list, then the
// installed range. Anything else falls back to sans-serif.
std::string PatternFor(SInt16 family) {
  if (family == systemFont || family == applFont) return "sans-serif";
  for (const Known& k : kKnown)
    if (k.number == family) return k.pattern;
  const auto& installed = InstalledFamilies();
  int i = family - kFirstInstalled;
  if (i >= 0 && i < static_cast<int>(installed.size())) return installed[static_cast<size_t>(i)];
  return "sans-serif";
}

struct Match {
  std::string file;
  int index = 0;
  int weight = 0, slant = 0;
};

// Returns the file and face index of fontconfig's best match, plus the weight and slant it
// actually has. The file is empty when nothing matched.
Match Resolve(const std::string& familyPattern, bool bold, bool italic, bool japanese) {
  Match m;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(familyPattern.c_str()));
  if (japanese) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // The configuration and default substitutions must run before FcFontMatch, so that generic names
  // such as "sans-serif" are expanded into real families.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pat, &result);
  if (found) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) m.file = reinterpret_cast<char*>(file);
    FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &m.weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &m.slant);
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pat);
  return m;
}

std::mutex sMutex;

}  // namespace

const qdFace* qdFindFace(SInt16 family, SInt16 size, Style face) {
  std::lock_guard<std::mutex> lock(sMutex);
  // The key is the family, the clamped size, the style bits (1 for bold, 2 for italic) and the
  // Japanese flag. Other face bits, such as underline, share one entry.
  static std::map<std::tuple<SInt16, SInt16, int, bool>, qdFace> cache;
  // 0 is the default size; glyphs are never rendered larger than a page could want.
  if (size <= 0) size = 12;
  size = std::min<SInt16>(size, 1024);
  bool isBold = (face & bold) != 0, isItalic = (face & italic) != 0;
  // The script is part of the key, so changing the system script gives a different face instead of
  // the cached one.
  bool japanese = GetSystemScript() == smJapanese;
  auto key = std::make_tuple(family, size, (isBold ? 1 : 0) | (isItalic ? 2 : 0), japanese);
  auto it = cache.find(key);
  // Failed lookups stay in the cache with a null face, so each failure is reported again without
  // searching a second time.
  if (it != cache.end()) return it->second.face ? &it->second : nullptr;
  // Entries in a std::map do not move when other entries are added, so the pointer returned stays
  // valid for the run.
  qdFace& out = cache[key];
  std::string pattern = PatternFor(family);
  Match m = Resolve(pattern, isBold, isItalic, japanese && (family == systemFont || family == applFont));
  if (m.file.empty() || FT_New_Face(Library(), m.file.c_str(), m.index, &out.face) != 0) {
    out.face = nullptr;
    return nullptr;
  }
  FT_Set_Pixel_Sizes(out.face, 0, static_cast<FT_UInt>(size));
  // Bold is drawn synthetically when the matched font is lighter than demibold. Italic is
  // synthesised only when the match is plain roman, so an oblique font counts as slanted.
  out.synthBold = isBold && m.weight < FC_WEIGHT_DEMIBOLD;
  out.synthItalic = isItalic && m.slant == FC_SLANT_ROMAN;
  const FT_Size_Metrics& sm = out.face->size->metrics;
  // FreeType metrics are in 1/64 pixel; adding 63 and shifting rounds up. For example, an ascender
  // of 700 (10.94 px) gives 11. The descender is negative, so it is negated first.
  out.ascent = static_cast<int>((sm.ascender + 63) >> 6);
  out.descent = static_cast<int>((-sm.descender + 63) >> 6);
  // Leading is the line height rounded to the nearest pixel, minus ascent and descent, and never
  // below 0.
  out.leading = std::max(0, static_cast<int>((sm.height + 32) >> 6) - out.ascent - out.descent);
  out.widMax = static_cast<int>((sm.max_advance + 63) >> 6);
  return &out;
}

std::string qdFamilyName(SInt16 family) {
  // For the system and application fonts, the name is read from the file fontconfig actually
  // picks, so callers see the real installed family. It is empty when nothing matched.
  if (family == systemFont || family == applFont) {
    Match m = Resolve("sans-serif", false, false, GetSystemScript() == smJapanese);
    FcPattern* pat = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(m.file.c_str()), static_cast<unsigned>(m.index), nullptr, nullptr);
    std::string name;
    FcChar8* fam = nullptr;
    if (pat && FcPatternGetString(pat, FC_FAMILY, 0, &fam) == FcResultMatch) name = reinterpret_cast<char*>(fam);
    if (pat) FcPatternDestroy(pat);
    return name;
  }
  for (const Known& k : kKnown)
    if (k.number == family) return k.name;
  const auto& installed = InstalledFamilies();
  int i = family - kFirstInstalled;
  if (i >= 0 && i < static_cast<int>(installed.size())) return installed[static_cast<size_t>(i)];
  // Any other unknown number gives an empty name.
  return "";
}

void GetFontName(SInt16 familyID, Str255 name) {
  std::string utf8 = qdFamilyName(familyID);
  // If the name cannot be converted into a 256-byte Pascal string, the result is an empty string.
  if (!UTF8ToPString(utf8, name, 256)) name[0] = 0;
}

void GetFNum(ConstStr255Param name, SInt16* familyID) {
  *familyID = systemFont;
  std::string utf8;
  if (!name || !PStringToUTF8(name, &utf8)) return;
  for (const Known& k : kKnown)
    if (utf8 == k.name) {
      *familyID = k.number;
      return;
    }
  const auto& installed = InstalledFamilies();
  auto it = std::find(installed.begin(), installed.end(), utf8);
  if (it != installed.end()) *familyID = static_cast<SInt16>(kFirstInstalled + (it - installed.begin()));
}

// The same default that qdFindFace uses for a size of 0.
SInt16 GetDefFontSize() { return 12; }

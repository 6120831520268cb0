#include "printing/pmGeometry.h"

#include <algorithm>
#include <cmath>

#include "printing/pmCups.h"

namespace {

double Pixels(double points, double dpi) { return std::round(points * dpi / 72.0); }

// CUPS's size of a paper named as IPP names it; null for a name it does not know, or without CUPS.
const pwg_media_t* MediaNamed(const char* name) {
  const pmCupsCalls* cups = pmCupsLoad();
  return cups ? cups->pwgMediaForPWG(name) : nullptr;
}

bool Borderless(const pmPaper& p) { return p.left == 0 && p.top == 0 && p.right == 0 && p.bottom == 0; }

// Within half a point: the print service rounds sizes to hundredths of a millimetre.
bool SameSize(const pmPaper& a, const pmPaper& b) {
  return std::fabs(a.width - b.width) < 0.5 && std::fabs(a.height - b.height) < 0.5;
}

}  // namespace

pmPaper pmOrientedPaper(const pmGeometry& geometry) {
  if (!geometry.landscape) return geometry.paper;
  const pmPaper& p = geometry.paper;
  // Turned a quarter anticlockwise: the paper's left edge lies at the bottom.
  return pmPaper{p.name, p.height, p.width, p.top, p.right, p.bottom, p.left, p.label};
}

PMRect pmPageRect(const pmGeometry& geometry) {
  const pmPaper p = pmOrientedPaper(geometry);
  return PMRect{0, 0, Pixels(p.height - p.top - p.bottom, geometry.dpi),
                Pixels(p.width - p.left - p.right, geometry.dpi)};
}

PMRect pmPaperRect(const pmGeometry& geometry) {
  const pmPaper p = pmOrientedPaper(geometry);
  const double top = -Pixels(p.top, geometry.dpi), left = -Pixels(p.left, geometry.dpi);
  return PMRect{top, left, top + Pixels(p.height, geometry.dpi), left + Pixels(p.width, geometry.dpi)};
}

std::vector<pmPaper> pmStandardPapers(bool metric) {
  std::vector<pmPaper> papers;
  for (const char* name : {"iso_a4_210x297mm", "na_letter_8.5x11in", "iso_a3_297x420mm", "iso_a5_148x210mm",
                           "iso_b5_176x250mm", "na_legal_8.5x14in"}) {
    if (const pwg_media_t* media = MediaNamed(name))
      papers.push_back(pmPaper{name, media->width * 72.0 / 2540.0, media->length * 72.0 / 2540.0});
  }
  if (!metric && papers.size() > 1) std::swap(papers[0], papers[1]);
  return papers;
}

std::string pmPaperDisplayName(const pmPaper& paper) {
  if (!paper.label.empty()) return paper.label;
  const pwg_media_t* media = MediaNamed(paper.name.c_str());
  if (!media || !media->ppd) return paper.name;
  // ISO B sizes carry their series in the PPD name ("ISOB5"); people say "B5".
  const std::string ppd = media->ppd;
  return ppd.rfind("ISO", 0) == 0 ? ppd.substr(3) : ppd;
}

bool pmHasPlainForm(const pmPaper& paper, const std::vector<pmPaper>& papers) {
  return Borderless(paper) &&
         std::any_of(papers.begin(), papers.end(), [&](const pmPaper& q) { return !Borderless(q) && SameSize(paper, q); });
}

std::vector<pmPaper> pmBorderlessBesidePlain(const std::vector<pmPaper>& papers) {
  std::vector<pmPaper> ordered;
  std::vector<bool> placed(papers.size());
  for (size_t i = 0; i < papers.size(); ++i) {
    // The first (the default) keeps its place; another borderless one waits for its plain size.
    if (placed[i] || (i > 0 && pmHasPlainForm(papers[i], papers))) continue;
    ordered.push_back(papers[i]);
    placed[i] = true;
    if (Borderless(papers[i])) continue;
    for (size_t k = 0; k < papers.size(); ++k) {
      if (placed[k] || !Borderless(papers[k]) || !SameSize(papers[i], papers[k])) continue;
      ordered.push_back(papers[k]);
      placed[k] = true;
    }
  }
  return ordered;
}

// The help pages of the four languages say what the resources of that language show: every
// button's name as the main window names it, and as many File tabs as the File dialog has.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kSource = WX_SOURCE_DIR;

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The quoted items of string list `id` in a resource text file.
std::vector<std::string> StringList(const std::string& text, const std::string& id) {
  std::vector<std::string> items;
  const size_t start = text.find("strings " + id + " ");
  if (start == std::string::npos) return items;
  const std::string block = text.substr(start, text.find('}', start) - start);
  const std::regex item("\n\\s*\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(block.begin(), block.end(), item); it != std::sregex_iterator(); ++it)
    items.push_back((*it)[1]);
  return items;
}

// The number of File tabs the dialog's tab list holds.
int FileTabCount() {
  const std::string text = Read(kSource + "/resources/scan_info.r");
  std::smatch match;
  if (!std::regex_search(text, match, std::regex("'tab#' 5100[^{]*\\{\\s*u16 \\d+\\s+u16 (\\d+)"))) return -1;
  return std::stoi(match[1]);
}

struct Page {
  const char* language;
  std::vector<std::string> numbers;  // 1, 2, 3, 4, 5 as the page writes a count of tabs
  const char* tabs;                   // the word for the tabs
};

class HelpPages : public ::testing::TestWithParam<Page> {};

TEST_P(HelpPages, NamesAndTabsAreTheProgramsOwn) {
  const Page& page = GetParam();
  const std::string html = Read(kSource + "/resources/help/" + page.language + "/index.html");
  ASSERT_FALSE(html.empty());
  const std::vector<std::string> names =
      StringList(Read(kSource + "/resources/text/" + page.language + "/main_window.r"), "300");
  ASSERT_GE(names.size(), 9u);
  // The functions' terms, each named as its button is.
  std::string terms;
  const std::regex term("<dt>([^<]*)</dt>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), term); it != std::sregex_iterator(); ++it)
    terms += std::regex_replace(std::string((*it)[1]), std::regex("、"), ", ") + ", ";
  for (size_t i = 0; i < 9; ++i) EXPECT_NE(terms.find(names[i] + ","), std::string::npos) << names[i] << " in " << terms;
  // The File button's description counts the dialog's tabs.
  const int tabs = FileTabCount();
  ASSERT_GE(tabs, 1);
  ASSERT_LE(size_t(tabs), page.numbers.size());
  const size_t file = html.find("<dt>" + names[5] + "</dt>");
  ASSERT_NE(file, std::string::npos);
  const std::string description = html.substr(file, html.find("</dd>", file) - file);
  for (size_t n = 1; n <= page.numbers.size(); ++n) {
    const bool said = description.find(page.numbers[n - 1] + " " + page.tabs) != std::string::npos ||
                      description.find(page.numbers[n - 1] + page.tabs) != std::string::npos;
    EXPECT_EQ(said, int(n) == tabs) << page.numbers[n - 1] << " in " << description;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HelpPages,
                         ::testing::Values(Page{"E", {"one", "two", "three", "four", "five"}, "tabs"},
                                           Page{"F", {"un", "deux", "trois", "quatre", "cinq"}, "onglets"},
                                           Page{"G", {"eine", "zwei", "drei", "vier", "fünf"}, "Registerkarten"},
                                           Page{"J", {"一つ", "二つ", "三つ", "四つ", "五つ"}, "のタブ"}),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace

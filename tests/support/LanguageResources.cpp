/*
 * Builds and runs a resource compiler command for one language letter from the .r files of
 * resources and of resources/text/<letter>, with that language's defines.
 */
#include "support/LanguageResources.h"

#include <fstream>

#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace wxtest {
namespace {

fs::path ResourceDir() { return SourceDir() / "resources"; }

std::vector<fs::path> Sources(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".r") out.push_back(entry.path());
  return out;
}

}  // namespace

std::vector<std::string> LanguageDefines(char letter) {
  std::ifstream in(ResourceDir() / "text" / std::string(1, letter) / "defines");
  std::vector<std::string> lines;
  // A missing defines file yields no lines; blank lines and lines starting with '#' are skipped.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

std::string CompileLanguageResources(const std::string& rescomp, char letter, const fs::path& out) {
  const std::string l(1, letter);
  std::string command =
      Quote(rescomp) + " --language " + l + " -D LANGUAGE=" + l + " -D RESOURCES=" + Quote(ResourceDir().string());
  for (const std::string& d : LanguageDefines(letter)) command += " -D " + Quote(d);
  command += " -o " + Quote(out.string());
  // Sources within a folder come in directory order, which the standard leaves unspecified; a
  // missing folder makes directory_iterator throw.
  for (const auto& dir : {ResourceDir(), ResourceDir() / "text" / l})
    for (const fs::path& source : Sources(dir)) command += " " + Quote(source.string());
  std::string text;
  // Empty on success; otherwise the compiler's output, or "failed" when it printed nothing.
  return Run(command + " 2>&1", &text) == 0 ? "" : text.empty() ? "failed" : text;
}

}  // namespace wxtest

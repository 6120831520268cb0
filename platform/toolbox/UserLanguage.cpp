#include "toolbox/UserLanguage.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

struct Language {
  const char* code;
  char letter;
};
constexpr Language kLanguages[] = {{"ja", 'J'}, {"fr", 'F'}, {"de", 'G'}, {"en", 'E'}};

// The letter of a language code ("fr", "FR", the start of "fr_FR.UTF-8" or "fr-FR"); 0 for
// a code of no language here.
char LetterOfCode(const char* name) {
  if (std::strcspn(name, "_.@-") != 2) return 0;
  for (const Language& language : kLanguages)
    if (std::tolower(static_cast<unsigned char>(name[0])) == language.code[0] &&
        std::tolower(static_cast<unsigned char>(name[1])) == language.code[1])
      return language.letter;
  return 0;
}

// The locale's language: any other than those here is read in English.
char LetterOfLocale(const char* locale) {
  const char letter = LetterOfCode(locale);
  return letter ? letter : 'E';
}

// A choice the user made: a letter, or a language code or locale name; 0 for a language
// that is not here, so that a mistyped choice is told rather than read as English.
char LetterOfChoice(const char* choice) {
  if (std::strlen(choice) > 1) return LetterOfCode(choice);
  const char letter = char(std::toupper(static_cast<unsigned char>(choice[0])));
  return letter && std::strchr("JEFG", letter) ? letter : 0;
}

const char* Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value ? value : nullptr;
}

}  // namespace

char UserLanguageLetter(const char* requested) {
  if (requested) return LetterOfChoice(requested);
  if (const char* chosen = Set("WX_LANGUAGE")) return LetterOfChoice(chosen);
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* locale = Set(variable)) return LetterOfLocale(locale);
  return 'E';
}

#include "toolbox/UserLanguage.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// A locale name's language: the code before "_", "." or "@".
char LetterOfLocale(const char* locale) {
  const size_t length = std::strcspn(locale, "_.@");
  if (length == 2 && std::strncmp(locale, "ja", 2) == 0) return 'J';
  if (length == 2 && std::strncmp(locale, "fr", 2) == 0) return 'F';
  if (length == 2 && std::strncmp(locale, "de", 2) == 0) return 'G';
  return 'E';
}

// A choice the user made: a letter, or a locale name.
char LetterOfChoice(const char* choice) {
  if (std::strlen(choice) > 1) return LetterOfLocale(choice);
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

// The language the user reads, as the letter of the application's resource files: J, E, F or G.
#pragma once

// `requested` when given (a command-line choice), else $WX_LANGUAGE, else the language of
// messages of the locale (the first set of LC_ALL, LC_MESSAGES and LANG). Each is a letter
// or a language code or locale name, in either case: ja gives J, fr F, de G, en E; a locale of
// any other language gives E. 0 when `requested` or $WX_LANGUAGE names no language here.
char UserLanguageLetter(const char* requested);

// fontconfig (the settings window's text) keeps its configuration for the life of the process;
// it is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

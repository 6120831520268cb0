// Variables the program sets for the libraries it loads (the session bus's address where none
// runs, the text engine's thread limit). Set in `main` before any thread starts: adding a
// variable can move the environment's table while another thread's getenv reads it. The
// programs the program starts get the user's environment as it was, without them.
#pragma once

#include <string>
#include <vector>

// Sets `name` to `value` where the user has not set it; the programs started from this one
// do not get it.
void LVSetForLibraries(const char* name, const char* value);
// The variables LVSetForLibraries set.
const std::vector<std::string>& LVSetHere();
// This process's environment ("NAME=value") as a program started from it gets it.
std::vector<std::string> LVProgramEnvironment();

// Where no session bus runs (bare X, `ssh -X`: no DBUS_SESSION_BUS_ADDRESS and no bus socket in
// the runtime folder), a library that asks for one (SDL2's input methods, GIO as it launches an
// application) has the D-Bus library start one with `dbus-launch`, which outlives the program
// and writes into ~/.dbus. The libraries are told there is none instead; the programs the
// program starts get the user's environment as it was.
#pragma once

#include <string>
#include <vector>

// The variable the D-Bus libraries take the session bus's address from.
inline constexpr const char* kSBAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// Called once in `main`, before any library asks: where no session bus runs, sets the address
// to one that names none, so that every library fails to connect and none starts a bus.
void SBTellLibrariesThereIsNone();
// Whether SBTellLibrariesThereIsNone set the address: a program started from this one must not
// get it.
bool SBAddressSetHere();
// This process's environment ("NAME=value") as a program started from it gets it.
std::vector<std::string> SBProgramEnvironment();

// Where no session bus runs (bare X, `ssh -X`: no DBUS_SESSION_BUS_ADDRESS and no bus socket in
// the runtime folder), a library that asks for one (SDL2's input methods, GIO as it launches an
// application) has the D-Bus library start one with `dbus-launch`, which outlives the program
// and writes into ~/.dbus. The libraries are told there is none instead; the programs the
// program starts get the user's environment as it was (toolbox/LibraryVariables).
#pragma once

// Called once in `main`, before any thread starts and any library asks: where no session bus
// runs, sets the address to one that names none, so that every library fails to connect and
// none starts a bus.
void SBTellLibrariesThereIsNone();

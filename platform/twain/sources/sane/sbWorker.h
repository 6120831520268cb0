// The calls into an open device that wait on it (starting a page, reading it, cancelling it,
// closing the device) run on a thread of the device's own. The program waits for each only a
// moment at a time, so a device that stops answering holds that thread, never the program;
// such a device is let go, and its thread closes it if its call ever returns.
#pragma once

#include <sane/sane.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A call on the device's thread; `bytes` is the thread's own buffer, handed back with the status.
using SbCall = std::function<SANE_Status(SANE_Handle, std::vector<unsigned char>& bytes)>;

// What a call is, so that a call asked again while it runs is not asked twice.
enum class SbCallKind { kStart, kRead, kDrain, kCancel };

// Waits a moment at most for the devices let go to be closed by their threads, so that a
// device opened next does not share its scanner with them meanwhile. True when none is
// left open.
bool sbWorkerAwaitLetGo();

// Opens the device `name` on a thread of its own, SANE started again first when `restart`,
// and waits a while at most: a device that has not answered by then (a network scanner frozen,
// or a host that drops the connection's packets) is let go, and the thread closes it if its
// open ever ends. The open's status, none when it did not answer.
std::optional<SANE_Status> sbWorkerOpenDevice(const std::string& name, bool restart, SANE_Handle* handle);

// Gives the thread the device just opened.
void sbWorkerOpen(SANE_Handle handle);

// Runs `call` unless a call of that kind is under way; a call of another kind still under way
// ends first, its outcome dropped. True with the status and bytes once the call has ended,
// false while it runs after waiting up to `waitMs`.
bool sbWorkerRun(SbCallKind kind, const SbCall& call, long waitMs, SANE_Status* status,
                 std::vector<unsigned char>* bytes = nullptr);

// Ends the page under way: cancelled once the call under way has ended. False when the device
// did not answer in a moment and has been let go.
bool sbWorkerCancel();

// Cancels and closes the device on its thread, waiting a moment at most (after that it is let go).
void sbWorkerClose();

// Whether the device has been let go: nothing more is asked of it.
bool sbWorkerLost();

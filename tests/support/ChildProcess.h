// Waiting for and ending the processes a test started, each within a bound: a process that
// ignores SIGTERM, or one that hangs, must not keep a row waiting for good.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <functional>

namespace wxtest {

// How long a process asked to end has before it is killed.
constexpr double kEndGraceSeconds = 5;
// How long a child running part of a row's body may take: longer than any row waits for
// what it checks, and within the usual limit of a row.
constexpr double kChildBodySeconds = 100;

// Waits up to `seconds` for the child `pid` to end, running `meanwhile` (where given) between
// looks: true once it has ended and is reaped, its wait status in `status`. False at once for
// a process that is no child of this one.
bool WaitForChild(pid_t pid, double seconds, int* status = nullptr, const std::function<void()>& meanwhile = {});

// Ends the child `pid`: `signal`, up to `seconds` for it to end, then SIGKILL; reaped either
// way, its wait status in `status`. True when it ended before the SIGKILL. A child already
// ended is only reaped, and a process that is no child of this one is never signalled.
bool EndChild(pid_t pid, int signal = SIGTERM, double seconds = kEndGraceSeconds, int* status = nullptr);

// The same for a child that leads a process group of its own: `signal` goes to the whole
// group, and once the leader ended, or at the bound, SIGKILL ends what is left of the group.
bool EndChildGroup(pid_t leader, int signal = SIGTERM, double seconds = kEndGraceSeconds, int* status = nullptr);

// A child running part of a row's body: success once it ended within `seconds` (its wait
// status in `status`); otherwise it is ended as EndChild ends it, and the failure says so.
::testing::AssertionResult ChildEnds(pid_t pid, int* status = nullptr, double seconds = kChildBodySeconds,
                                     const std::function<void()>& meanwhile = {});

}  // namespace wxtest

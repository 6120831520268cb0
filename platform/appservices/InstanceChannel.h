// The single-instance channel: one instance per user and display. The first instance on a
// display listens on a Unix-domain socket named after the display in the user's runtime
// folder (a folder of mode 0700, so only this user reaches it; peer credentials are checked
// as well). A later launch on that display hands it a reopen-application event and ends;
// the scanner-button tool does the same. A launch on another display gets its own instance.
//
// The instance holds a lock file beside the socket for its whole life: two launches at once
// cannot both become the first, a socket left by an instance that died is replaced, and a
// launch that meets an instance quitting waits for it to end and takes its place. An instance
// that ends removes both; it removes the lock file while it still holds it, and a launch
// counts a lock only once it holds that of the file standing at the path.
#pragma once

#include <string>

#include "appservices/AppleEvents.h"

enum class InstanceRole {
  kFirst,       // this process listens; the open-application event is queued
  kHandedOver,  // a running instance took a reopen-application event
  kFailed,      // neither (the message says why)
};

// At launch: when an instance runs, sends it a reopen-application event from the
// signature this process was launched by (ProcessLauncherSignature, else
// kProcessSignatureSelf) and returns kHandedOver. Otherwise listens, posts the
// open-application event as the first high-level event, and returns kFirst.
InstanceRole AEClaimSingleInstance(std::string* message);
// Sends a reopen-application event from `senderSignature` to this display's instance,
// waiting for one that starts to listen: noErr when it took the event; connectionInvalid
// when none runs (or one has just ended quitting); errAETimeout when one did not take the
// event within 5 seconds of its sending, or neither answered nor ended in 30 seconds.
// `answer`, where given, then waits up to 30 seconds more for what the instance made of the
// event (AEAnswerSender): noErr when it acted on it, errAEEventNotHandled when it did not,
// errAETimeout when it said nothing.
OSErr AESendReopenToRunningInstance(OSType senderSignature, OSErr* answer = nullptr);
// True when this display's instance holds its lock and its socket is there.
bool AEInstanceRunning();
// The socket's and the lock's paths in the runtime folder (a longer path than a socket
// address holds is reached through the folder's descriptor).
std::string AEInstanceSocketPath();
std::string AEInstanceLockPath();
// Stops listening, removes the socket and the lock file, and lets the lock go (also done at
// exit); senders that wait for an answer hear that none comes.
void AEStopListening();
// Takes the events waiting on the socket into this process's queue (the Event Manager
// calls this before it looks for events).
void AEPollInstanceChannel();
// The ticket by which the sender of a received event waits for the answer, 0 for none.
SInt32 AEAnswerTicket(const AppleEvent& event);
// When the event came, in the seconds of GetDateTime: when its sender began to send it (for
// the open-application event, when the launcher began to start this process), or, where that
// word is missing, ahead of this clock or beyond the time a sender waits, when the channel
// took it; 0 for an event the channel did not bring.
UInt32 AEReceivedTime(const AppleEvent& event);
// Tells that sender, once, whether the program acted on the event; a later answer with the
// same ticket, or one nobody waits for any more, is dropped.
void AEAnswerSender(SInt32 ticket, bool acted);

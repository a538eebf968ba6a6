// Starting the program again inside the same process, for every host: the program is
// deterministic, its keys and their retraces fix every picture, so any moment of a session is
// reached again by running the program from its start with the same keys in virtual time,
// unseen, up to that moment (catching up); the host carries on from there. A restart unwinds
// the program's stack from the host's next wait by throwing SessionRestart, which the host's
// main catches around RunProgram; the host then resets the machine (MachineReset), the program
// (ResetProgram) and the session (RestartBegin, and PaceBegin for a host on a real clock), in
// that order, and runs the program again.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/session/script.h"

// What a host's wait throws to end the program's run for a restart.
struct SessionRestart {};

// Asks for a restart: the program runs again from its start with `keys` as its script (a key
// without @ typed at the idle point, as the replay does), caught up unseen until its clock has
// reached retrace `target` and every key has been typed; then it carries on. The host's next
// wait throws SessionRestart (before the program starts, the first run takes it).
void RestartAsk(const std::vector<ScriptKey>& keys, uint32_t target);
// Whether a restart has been asked for and not yet begun.
bool RestartAsked();
// Throws SessionRestart when a restart has been asked for: a host calls it after handling its
// events, wherever the program waits.
void RestartIfAsked();

// The program (re)starts: the keys' way in is put back as at the start (ArrivalReset), the
// recording emptied for the keys to be written again, the keyboard ring emptied and the keys
// due at retrace 0 typed. With a restart asked for, its keys become PlaybackKeys and catching up
// begins; else PlaybackKeys stays as the host's main set it.
void RestartBegin();
// Whether the program is catching up: the host runs it in virtual time and shows nothing.
bool CatchingUp();
// The retrace that catching up runs to.
uint32_t CatchUpTarget();
// Catching up is over: the host carries on as it runs normally.
void CatchUpEnd();

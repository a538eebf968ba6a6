// The pace of a host that runs in real time (the window, the page), one rule for both: a
// retrace wait shows what the program drew unless it comes late, sleeps to the retrace and
// lets the keys that arrived meanwhile enter the ring at its start; the key wait's idle point
// sleeps until a key comes, which enters at the start of the next retrace; a stall longer than a
// few retraces is a pause. A wait after which nothing new would show does not sleep: the
// program's clock runs ahead of real time (at most PaceRunAheadRetraces) and catches up
// (PaceCatchUp) before it shows a picture or looks at the keyboard ring, which is all it can
// observe, so the host wakes once a picture and not once a retrace. While the program catches up after a restart (restart.h) the same
// procedures run it in virtual time and show nothing, and go over to real time at the retrace
// caught up to. The host supplies its time source (clock.h) and these two procedures:
#pragma once
#include <cstdint>

// Shows the picture (screen memory through the colour registers) when it differs from what
// the host last showed, or when the host must draw it again.
void HostPresent();
// Handles the host's input and window events, sleeping at most `millis` for one (0: only those
// already waiting); it returns early once an event came. Keys go to KeyArrives, host keys may
// ask for a restart (RestartAsk).
void HostWaitEvents(int millis);

// The host's HostAwaitRetrace and HostIdle, and the host's clock (HostRetraceCount is the
// program's clock, ProgramRetraces). Both throw SessionRestart once a restart is asked for.
void PaceAwaitRetrace(uint32_t retrace);
void PaceIdle();
// The host's HostCatchUp: sleeps, handling events, until real time reaches the program's clock,
// then lets the keys that arrived meanwhile into the ring at the program's clock. Nothing while
// the program catches up after a restart, or when its clock is not ahead.
void PaceCatchUp();
// The program (re)starts (after MachineReset and ResetProgram): the program's clock at 0,
// then RestartBegin. Without a restart to catch up to, real time starts again at retrace 0.
void PaceBegin();

// The session's moment now, as a save or a rewind takes it: the program's clock while it
// runs; while it waits for a key, real time (the wait is part of the session).
uint32_t PaceNow();

// The retraces a rewind goes back: 5 seconds.
inline constexpr uint32_t RewindRetraces = 350;
// Asks for the session RewindRetraces back from PaceNow (at most to its start): a restart with
// the keys of the tape up to then, those after it forgotten.
void PaceRewind();

// A wait that comes later than this after its retrace began in real time is a stall (the
// process stopped, a hidden tab, a laptop's sleep), not lateness: real time starts again from
// the program's clock, as a stopped DOS machine would go on.
inline constexpr uint32_t PaceStallRetraces = 8;
// How far the program's clock may run ahead of real time while nothing new shows: half a second.
inline constexpr uint32_t PaceRunAheadRetraces = 35;
// Whether a wait after which nothing new shows may run ahead: the window sets it before the
// program starts. The page sleeps at every retrace, as the browser's turn to show the canvas
// and to hand over its events comes only while the program sleeps.
extern bool PaceMayRunAhead;

// The seam between the stand-in machine and the host that drives it. Each executable links
// exactly one implementation of these procedures, from src/hosts/: window/ (SDL2, real time),
// web/ (the browser page, real time on performance.now()), replay/ (headless, virtual time,
// scripted keys), null/ (tools: no clock, no keys), or the unit tests' own. The hosts build on
// session/, which holds what they share: the key table, scripts and recording, the rule that
// a key enters the ring at the next retrace, the retrace clock over a host's time source
// (window and page) and the picture-change test. A host supplies only its time source, its
// events and its present.
#pragma once
#include <cstdint>

// Retraces begun so far on the host's clock.
uint32_t HostRetraceCount();
// Returns at the start of retrace number `retrace` (greater than HostRetraceCount()).
// The window host sleeps until then and shows the picture; the replay host moves virtual time,
// writes frames and types keys that fall due.
void HostAwaitRetrace(uint32_t retrace);
// The program's key wait found the keyboard empty (see MachineIdle).
void HostIdle();
// The program is about to look at or change the keyboard ring. A host whose clock may run ahead
// of real time while nothing shows (the window, the page: pace.h) waits here until real time
// reaches the program's clock, so that the keys typed by then are in the ring; the others do
// nothing.
void HostCatchUp();
// Ends the process with the status; never returns.
[[noreturn]] void HostExit(int status);
// Whether a person can answer a prompt (FatalError's key wait). A plain query.
bool HostHasConsole();
// The status the program ends with if it is closed from outside from now on (the window closed,
// SIGINT, SIGTERM); 0 until set. Hosts that cannot be closed so ignore it.
void HostSetCloseStatus(int status);

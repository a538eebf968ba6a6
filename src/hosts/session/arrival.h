// Keys on their way into the keyboard ring, the same for every host: a key from a keyboard or
// a gamepad enters at the start of the next retrace; the keys of a script come at their
// retraces or at the program's idle points; and every key that enters goes on the session's
// tape (so the session can be run again to any retrace) and can be recorded as a script
// (`@N KEY`) that replays it at the same retrace.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/session/script.h"

// A key from the keyboard or a gamepad: it waits for the start of the next retrace, when
// KeysEnterRing puts it in the ring. Dropped while a script plays back.
void KeyArrives(uint16_t keyWord);
// Whether keys wait for the next retrace.
bool KeysArrived();
// Retrace `retrace` of the program's clock begins: the script keys due by then and the keys
// that arrived enter the ring, in order, each taped and recorded.
void KeysEnterRing(uint32_t retrace);

// The script played back (the replay's keys, the window's --keys), set before the program
// starts; a restart replaces it (restart.h). The keys are never changed while they play.
extern std::vector<ScriptKey> PlaybackKeys;
// Whether every key of the script has entered the ring.
bool PlaybackOver();
// The retrace at which the script's next key is due (the script is not over): an @N key N
// retraces after the key before it (the first after retrace 0); a key without @ at
// `untimedAt`, which it keeps from then on.
uint64_t PlaybackNextDue(uint32_t untimedAt);
// The script's next key enters the ring at `retrace`, at the program's idle point (a key
// without @ that the replay types where the key wait found the keyboard empty).
void PlaybackTypeNext(uint32_t retrace);
// The script's @N keys due by `retrace` enter the ring, each at its own retrace; a key without
// @ stops them unless its retrace has been fixed (PlaybackNextDue).
void PlaybackTypeDue(uint32_t retrace);
// The script's keys that have not entered the ring yet, as they stand in the script.
std::vector<ScriptKey> PlaybackRest();

// Every key that entered the ring since the program started, in order: the session's tape.
struct TapeKey {
  uint16_t KeyWord;
  uint32_t Retrace;  // the program's retrace when it entered
  bool AtIdle;       // typed at an idle point as a key without @ (the replay's way), not at a retrace's start
};
extern std::vector<TapeKey> SessionTape;
// Whether keys go on the tape (true unless the host never restarts: a replay without
// --restart-at keeps no tape, so a long script costs no memory beyond its own).
extern bool TapeWanted;
// The tape's keys that entered by retrace `retrace`, as a script that types each of them again
// exactly where it entered: an @N key for those that entered at a retrace's start, a key
// without @ for those typed at an idle point.
std::vector<ScriptKey> TapeUntil(uint32_t retrace);

// Puts the keys' way back as at the start of the process: nothing arrived, the script at its
// first key, the tape empty. PlaybackKeys is left for the caller to set.
void ArrivalReset();

// Whether a recording can go to `path`, before anything opens: a regular file that can be
// written, or a new name in a folder that can be. False with *error for a pipe, a device, a
// folder or no permission. Nothing is touched.
bool RecordCheck(const char* path, std::string* error);
// Starts the recording into `path` (created, or emptied once known to be a regular file; opened
// without blocking, so a pipe put there since RecordCheck cannot hang it). False with *error
// if it cannot be.
bool RecordOpen(const char* path, std::string* error);
// Writes `@N KEY` for a key that entered the ring at `retrace`; nothing without a recording.
void RecordKey(uint16_t keyWord, uint32_t retrace);
// The program starts again: the recording is emptied, to be written afresh by the keys that
// enter from now on (a restart types again those it keeps). Nothing without a recording.
void RecordRestart();
// One line of a recording: `@N KEY` and a line feed, N = retrace - since.
std::string RecordLine(uint16_t keyWord, uint32_t retrace, uint32_t since);

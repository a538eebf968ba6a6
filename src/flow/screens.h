// The program's own screens: start-up, the title, the main menu, the exit screen.
#pragma once

// Start-up: creates the stores, switches to mode 13h and runs the title. Never returns.
[[noreturn]] void RunProgram();
// Puts every store of the program back to its state at start-up (zero, as created): the global
// stores, the demonstrations' and the fatal report's. A restart calls it after MachineReset.
void ResetProgram();
[[noreturn]] void TitleScreen();
[[noreturn]] void MainMenu();
// The menu's one-time set-up after loading: KeyUp..KeyRight and CharacterNames[0..3].
void SetKeyStringsAndNames();
[[noreturn]] void ExitScreen();

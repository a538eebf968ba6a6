// The program's own screens: start-up, the title, the main menu, the exit screen.
#pragma once

// Start-up: creates the stores, switches to mode 13h and runs the title. Never returns.
[[noreturn]] void RunProgram();
[[noreturn]] void TitleScreen();
[[noreturn]] void MainMenu();
[[noreturn]] void ExitScreen();

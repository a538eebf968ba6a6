// The help texts of vestrel-asset and its commands.
#pragma once

// Prints the tool's overview: every command with its usage line and what it does.
void PrintToolHelp();
// Prints one command's usage and explanation; false when there is no such command.
bool PrintCommandHelp(const char* command);

// The commands of vestrel-asset, one procedure each (the list is command_list.h); main() picks
// one by its first argument. Each returns the exit status: 0 success, 1 a bad file (message
// naming it), 2 a bad command line.
#pragma once

#define VESTREL_COMMAND(name, procedure, usage, summary, details) int procedure(int argc, char** argv);
#include "command_list.h"
#undef VESTREL_COMMAND

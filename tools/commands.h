// The commands of vestrel-asset, one procedure each; main() picks one by its first argument.
// Each returns the exit status: 0 success, 1 a bad file (message naming it), 2 a bad command line.
#pragma once

int PackCommand(int argc, char** argv);
int InfoCommand(int argc, char** argv);
int ToPngCommand(int argc, char** argv);
int FromPngCommand(int argc, char** argv);
int MapPngCommand(int argc, char** argv);
int MapCsvCommand(int argc, char** argv);
int MapFromCsvCommand(int argc, char** argv);
int MapTmxCommand(int argc, char** argv);
int MapFromTmxCommand(int argc, char** argv);
int CheckCommand(int argc, char** argv);
int McfCommand(int argc, char** argv);
int PaletteCommand(int argc, char** argv);

// The picture-change test: screen memory and the colour registers against a snapshot of them.
// (A file of its own: the benchmark compiles picture.cpp a second time, in a namespace.)
#include <cstring>

#include "hosts/session/picture.h"

bool PictureChangedSince(const PictureSnapshot& snapshot) {
  return !snapshot.Taken || std::memcmp(snapshot.Screen, ScreenMemory, sizeof snapshot.Screen) != 0 ||
         std::memcmp(snapshot.Registers, ColourRegisters, sizeof snapshot.Registers) != 0;
}

void TakePictureSnapshot(PictureSnapshot* snapshot) {
  std::memcpy(snapshot->Screen, ScreenMemory, sizeof snapshot->Screen);
  std::memcpy(snapshot->Registers, ColourRegisters, sizeof snapshot->Registers);
  snapshot->Taken = true;
}

// vestrel-pack-writer: the content tool's pack command alone (`vestrel-pack-writer DIR` does
// what `vestrel-asset pack DIR` does), for a build without the image and XML libraries that the
// tool's other commands need: the big-endian check writes its own pack with it.
#include "commands.h"
#include "system/output_file.h"
#include "system/process.h"

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  UseUtf8Arguments(&argc, &argv);
  OutputCleanUpOnSignals();
  return FinishStandardOutput("vestrel-pack-writer", PackCommand(argc, argv));
}

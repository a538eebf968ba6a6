// The plain paths of the SSE2 routines, compiled into the benchmark and the tests beside the
// library's own paths, so one run times both and a test compares them: the routines' sources
// with VESTREL_PLAIN, in namespace Plain.
// Every header they use is included first, so their own includes add nothing inside it.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include <vector>

#include "hosts/scaler/scaler.h"
#include "hosts/session/picture.h"
#include "machine/machine.h"
#include "plain_paths.h"
#include "video/sprites.h"

#ifdef VESTREL_PLAIN
#define VESTREL_PLAIN_ALREADY 1
#else
#define VESTREL_PLAIN 1
#endif

namespace Plain {
#include "../../src/hosts/scaler/scaler.cpp"
#include "../../src/hosts/session/picture.cpp"
#include "../../src/video/sprites.cpp"
}  // namespace Plain

#ifndef VESTREL_PLAIN_ALREADY
#undef VESTREL_PLAIN
#endif

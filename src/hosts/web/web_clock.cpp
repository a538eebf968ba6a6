// The web host's retrace clock: 70 retraces a second on performance.now(), from start-up.
#include <emscripten.h>

#include "hosts/web/web.h"

namespace {

constexpr double RetracesPerMilli = 70.0 / 1000.0;

double ClockOrigin;

double MillisSinceStart() { return emscripten_get_now() - ClockOrigin; }

}  // namespace

void ClockStart() { ClockOrigin = emscripten_get_now(); }

uint32_t ClockRetraces() { return uint32_t(MillisSinceStart() * RetracesPerMilli); }

double ClockMillisUntil(uint32_t retrace) {
  // A hair past the start, so that once the wait is over ClockRetraces() has reached `retrace`
  // whatever the rounding of the division.
  double left = double(retrace) / RetracesPerMilli + 0.01 - MillisSinceStart();
  return left > 0 ? left : 0;
}

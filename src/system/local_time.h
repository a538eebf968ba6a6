// The local time of a moment, for names made from the date (the screenshots').
#pragma once
#include <ctime>

// *local gets the moment in the local time zone; false when the system cannot tell.
bool LocalTime(std::time_t moment, std::tm* local);

// The local time over POSIX (localtime_r: safe beside other threads).
#include "system/local_time.h"

bool LocalTime(std::time_t moment, std::tm* local) { return localtime_r(&moment, local) != nullptr; }

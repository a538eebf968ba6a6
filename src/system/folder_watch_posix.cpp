// The folder watch over inotify: a non-blocking descriptor read out on each poll.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "system/folder_watch.h"

namespace {

// Starting opens one inotify descriptor and adds the folder to it; each take then drains the
// queued events without waiting and reduces them to distinct names. The descriptor is the state
// the two share, and -1 means none is open.
int WatchDescriptor = -1;

}  // namespace

bool FolderWatchStart(const std::string& folder, int* error) {
  if (WatchDescriptor < 0) WatchDescriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (WatchDescriptor < 0 ||
      inotify_add_watch(WatchDescriptor, folder.c_str(), IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) < 0) {
    *error = errno;
    return false;
  }
  return true;
}

std::vector<std::string> FolderWatchTake() {
  std::vector<std::string> names;
  if (WatchDescriptor < 0) return names;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t got = read(WatchDescriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // The descriptor never blocks, so an empty queue gives -1 with EAGAIN and ends the loop.
    if (got <= 0) break;
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) {
        std::string name = event->name;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
      // Records vary in length: len counts the name with its padding zeros, so a 16-byte header
      // with len 16 moves at by 32.
      at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
    }
  }
  return names;
}

// Watching one folder for changed files (the window's --watch): inotify on Linux,
// ReadDirectoryChangesW on Windows. The watch is polled: a host asks, between its waits, which
// names changed since it last asked.
#pragma once
#include <string>
#include <vector>

// Starts watching `folder` (one at a time) for files written and closed, created, moved in or
// out, or removed. False with *error (an errno value) when the system cannot watch it.
bool FolderWatchStart(const std::string& folder, int* error);
// The names (the last part) of the entries that changed since the last call, each once, in the
// order they first changed; none when nothing did or no watch runs. Never waits.
std::vector<std::string> FolderWatchTake();

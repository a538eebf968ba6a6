// The tests' temporary folders (temp_dir.cpp), apart from the whole-program harness so that
// tests built without it (the build without outside libraries) have them too.
#pragma once
#include <string>

// A fresh empty directory under the test temp area.
std::string MakeTempDir(const std::string& tag);

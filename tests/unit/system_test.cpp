// The system level's services, the same tests on POSIX systems and on Windows: names and
// folders, plain files, replacing writes and the protected inputs, the user's folders, and on
// Windows the console's Ctrl+C removing a temporary file and the arguments in UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "system/folders.h"
#include "system/output_file.h"
#include "system/plain_files.h"
#include "system/process.h"
#include "temp_dir.h"

#ifdef _WIN32
#include <windows.h>

#include "windows_child.h"
#endif

namespace {

// A device to stand in a file's place: a FIFO's counterpart on Windows is a device name.
#ifdef _WIN32
const char* const DeviceName = "NUL";
#else
const char* const DeviceName = "/dev/null";
#endif

// A name with letters beyond ASCII, so that every call is seen to take UTF-8.
const std::string WideLetters = "p\xC3\xA4" "ck-\xC3\xBC-\xE2\x82\xAC";

std::string ReadAll(const std::string& path) {
  int descriptor = -1, error = 0;
  if (OpenForReading(path, &descriptor, &error) != FileOpened) return "<unreadable>";
  std::string text(4096, '\0');
  long long got = ReadBytes(descriptor, text.data(), text.size(), &error);
  CloseFile(descriptor, &error);
  text.resize(got < 0 ? 0 : size_t(got));
  return text;
}

bool WriteAll(const std::string& path, const std::string& text) {
  OutputFile file;
  int error = 0;
  return OutputWriteWhole(path, text.data(), text.size(), &file, &error) == OutputOk;
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  EXPECT_TRUE(ListFolder(folder, &names)) << folder;
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SystemNames, CaseSeparatorsAndAbsolutePaths) {
  EXPECT_TRUE(SameNameApartFromCase("MFIG01.MPX", "mfig01.mpx"));
  EXPECT_TRUE(SameNameApartFromCase("1a.agm", "1A.AGM"));
  EXPECT_FALSE(SameNameApartFromCase("1a.agm", "1b.agm"));
  EXPECT_FALSE(SameNameApartFromCase("1.agm", "1.agm "));
  // Only A to Z fold: the bytes of other letters are compared as they stand.
  EXPECT_FALSE(SameNameApartFromCase("\xC3\xA4.agm", "\xC3\x84.agm"));
  const struct {
    const char* Name;
    const char* Folder;
  } folders[] = {
    {"1.agm", "."}, {"data/1.agm", "data"}, {"/1.agm", "/"}, {"/srv/data/1.agm", "/srv/data"},
#ifdef _WIN32
    {"C:\\1.agm", "C:\\"}, {"C:\\Games\\data\\1.agm", "C:\\Games\\data"}, {"data\\1.agm", "data"},
#endif
  };
  for (const auto& row : folders) EXPECT_EQ(DirectoryOf(row.Name), row.Folder) << row.Name;
  EXPECT_EQ(LastPart("data/1.agm"), "1.agm");
  EXPECT_EQ(LastPart("1.agm"), "1.agm");
  EXPECT_EQ(LastPart("data/"), "");
#ifdef _WIN32
  EXPECT_EQ(LastPart("C:\\Games\\1.agm"), "1.agm");
#endif
  EXPECT_TRUE(IsAbsolutePath("/srv/data"));
  EXPECT_FALSE(IsAbsolutePath("data/pack"));
  EXPECT_FALSE(IsAbsolutePath(""));
#ifdef _WIN32
  EXPECT_TRUE(IsAbsolutePath("C:\\Games"));
  EXPECT_TRUE(IsAbsolutePath("D:/Games"));
  EXPECT_TRUE(IsAbsolutePath("\\\\server\\share"));
  EXPECT_FALSE(IsAbsolutePath("C:Games"));
#endif
}

TEST(SystemFolders, ListKindsAndCaseMatches) {
  std::string dir = MakeTempDir("system-folders");
  ASSERT_TRUE(WriteAll(dir + "/MFIG01.MPX", "upper"));
  ASSERT_TRUE(WriteAll(dir + "/" + WideLetters + ".agm", "wide"));
  int error = 0;
  ASSERT_TRUE(MakeFolder(dir + "/sub", &error)) << error;
  EXPECT_FALSE(MakeFolder(dir + "/sub", &error));
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"MFIG01.MPX", "p\xC3\xA4" "ck-\xC3\xBC-\xE2\x82\xAC.agm", "sub"}));
  EXPECT_EQ(ReadAll(dir + "/" + WideLetters + ".agm"), "wide");

  EXPECT_EQ(FolderCaseMatches(dir + "/mfig01.mpx"), (std::vector<std::string>{dir + "/MFIG01.MPX"}));
  EXPECT_TRUE(FolderCaseMatches(dir + "/mfig02.mpx").empty());
  EXPECT_TRUE(FolderCaseMatches(dir + "/nowhere/mfig01.mpx").empty());

  EXPECT_EQ(PathKindOf(dir + "/MFIG01.MPX", true), PathFile);
  EXPECT_EQ(PathKindOf(dir + "/sub", true), PathFolder);
  EXPECT_EQ(PathKindOf(dir + "/none", true), PathMissing);
  EXPECT_EQ(PathKindOf(DeviceName, true), PathDevice);
  EXPECT_TRUE(PathIsMissing(dir + "/none"));
  EXPECT_TRUE(PathIsMissing(dir + "/none/deeper"));
  EXPECT_FALSE(PathIsMissing(dir + "/sub"));
  EXPECT_TRUE(IsRegularFile(dir + "/MFIG01.MPX"));
  EXPECT_FALSE(IsRegularFile(dir + "/sub"));
  EXPECT_TRUE(DirectoryExists(dir + "/sub"));
  EXPECT_FALSE(DirectoryExists(dir + "/MFIG01.MPX"));

  std::string first = dir + "/new-XXXXXX", second = first;
  ASSERT_TRUE(MakeTemporaryFolder(&first, &error)) << error;
  ASSERT_TRUE(MakeTemporaryFolder(&second, &error)) << error;
  EXPECT_NE(first, second);
  EXPECT_TRUE(DirectoryExists(first) && DirectoryExists(second));
  std::string bad = dir + "/no-pattern";
  EXPECT_FALSE(MakeTemporaryFolder(&bad, &error));

  std::string before = CurrentFolder();
  ASSERT_TRUE(EnterFolder(dir + "/sub", &error)) << error;
  EXPECT_TRUE(SameFileIdentity(CurrentFolder(), dir + "/sub"));
  EXPECT_TRUE(SameFileIdentity(ResolvedPath("."), dir + "/sub"));
  ASSERT_TRUE(EnterFolder(before, &error));
  EXPECT_FALSE(EnterFolder(dir + "/none", &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(ResolvedPath(dir + "/none"), dir + "/none");
  EXPECT_FALSE(ExecutableFolder().empty());
  EXPECT_TRUE(DirectoryExists(ExecutableFolder()));
}

// Windows' file systems tell no case apart: the other case names the same file, which the game
// then opens directly. On Linux both names can be there, and the matches come in byte order.
TEST(SystemFolders, TheFileSystemsOwnCase) {
  std::string dir = MakeTempDir("system-case");
  ASSERT_TRUE(WriteAll(dir + "/1.AGM", "dos"));
#ifdef _WIN32
  EXPECT_EQ(ReadAll(dir + "/1.agm"), "dos");
  EXPECT_TRUE(SameFileIdentity(dir + "/1.agm", dir + "/1.AGM"));
  EXPECT_FALSE(PathIsMissing(dir + "/1.agm"));
#else
  EXPECT_TRUE(PathIsMissing(dir + "/1.agm"));
  ASSERT_TRUE(WriteAll(dir + "/1.agm", "unix"));
  EXPECT_FALSE(SameFileIdentity(dir + "/1.agm", dir + "/1.AGM"));
  EXPECT_EQ(FolderCaseMatches(dir + "/1.Agm"), (std::vector<std::string>{dir + "/1.AGM", dir + "/1.agm"}));
#endif
}

// Folders made with their parents, files copied into a new folder and trees removed whole: the
// window's live reload and saved states, the replay's frames and the settings rely on them.
TEST(SystemFolders, MakeCopyAndRemoveTrees) {
  std::string dir = MakeTempDir("system-trees");
  int error = 0;
  std::string deep = dir + "/" + WideLetters + "/b/c";
  ASSERT_TRUE(MakeFolders(deep, &error)) << error;
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(MakeFolders(deep, &error)) << "a folder that is there is kept";
  EXPECT_TRUE(MakeFolders(deep + "/", &error)) << error;
  ASSERT_TRUE(WriteAll(dir + "/plain", "a file"));
  error = 0;
  EXPECT_FALSE(MakeFolders(dir + "/plain", &error));
  EXPECT_EQ(error, ENOTDIR);
  error = 0;
  EXPECT_FALSE(MakeFolders(dir + "/plain/below", &error));
  EXPECT_EQ(error, ENOTDIR);

  ASSERT_TRUE(WriteAll(deep + "/1.agm", "map"));
  ASSERT_TRUE(CopyPlainFile(deep + "/1.agm", dir + "/" + WideLetters + "/copy.agm", &error)) << error;
  EXPECT_EQ(ReadAll(dir + "/" + WideLetters + "/copy.agm"), "map");
  EXPECT_FALSE(CopyPlainFile(dir + "/plain", dir + "/" + WideLetters + "/copy.agm", &error));
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(ReadAll(dir + "/" + WideLetters + "/copy.agm"), "map") << "a copy replaced a file";
  EXPECT_FALSE(CopyPlainFile(dir + "/none", dir + "/none-copy", &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_TRUE(PathIsMissing(dir + "/none-copy"));

#ifndef _WIN32
  // A link in the tree goes with it; what it points at stays.
  std::error_code made;
  std::filesystem::create_symlink(dir + "/plain", deep + "/link", made);
  ASSERT_FALSE(made) << made.message();
  EXPECT_EQ(LinkTarget(deep + "/link"), dir + "/plain");
  EXPECT_EQ(LinkTarget(dir + "/plain"), "");
#endif
  EXPECT_TRUE(RemoveFolderTree(dir + "/" + WideLetters));
  EXPECT_TRUE(PathIsMissing(dir + "/" + WideLetters));
  EXPECT_EQ(ReadAll(dir + "/plain"), "a file");
  EXPECT_TRUE(RemoveFolderTree(dir + "/" + WideLetters)) << "nothing there is no failure";
  EXPECT_TRUE(RemoveFolderTree(dir + "/plain"));
  EXPECT_TRUE(PathIsMissing(dir + "/plain"));

  EXPECT_TRUE(DirectoryExists(TemporaryFolder())) << TemporaryFolder();
  std::string before = CurrentFolder();
  ASSERT_TRUE(EnterFolder(dir, &error));
  ASSERT_TRUE(WriteAll("x.tsv", "frames"));
  EXPECT_TRUE(IsAbsolutePath(AbsolutePath("x.tsv"))) << AbsolutePath("x.tsv");
  EXPECT_TRUE(SameFileIdentity(AbsolutePath("x.tsv"), dir + "/x.tsv")) << AbsolutePath("x.tsv");
  EXPECT_EQ(AbsolutePath(""), "");
  EXPECT_TRUE(SameFileIdentity(AbsolutePath(dir), dir)) << AbsolutePath(dir);
  ASSERT_TRUE(EnterFolder(before, &error));
}

TEST(SystemFiles, ReadWriteAndRefuseWhatIsNoFile) {
  std::string dir = MakeTempDir("system-files");
  std::string path = dir + "/" + WideLetters + ".bin";
  int descriptor = -1, error = 0;
  EXPECT_EQ(OpenForReading(path, &descriptor, &error), FileOpenFailed);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(OpenForReading(dir, &descriptor, &error), FileIsFolder);
  EXPECT_EQ(OpenForReading(DeviceName, &descriptor, &error), FileNotRegular);
  EXPECT_EQ(OpenForWriting(DeviceName, &descriptor, &error), FileNotRegular);
  EXPECT_EQ(descriptor, -1);

  ASSERT_EQ(OpenForWriting(path, &descriptor, &error), FileOpened) << error;
  size_t written = 0;
  ASSERT_TRUE(WriteBytes(descriptor, "0123456789", 10, &written, &error));
  EXPECT_EQ(written, 10u);
  ASSERT_TRUE(TruncateFile(descriptor, 6, &error));
  ASSERT_TRUE(CloseFile(descriptor, &error));
  EXPECT_TRUE(MayWrite(path, &error));
  EXPECT_TRUE(MayWrite(dir, &error));

  ASSERT_EQ(OpenForReading(path, &descriptor, &error), FileOpened) << error;
  uint64_t size = 0;
  ASSERT_TRUE(FileSizeOf(descriptor, &size));
  EXPECT_EQ(size, 6u);
  char bytes[8] = {};
  ASSERT_EQ(ReadBytes(descriptor, bytes, 2, &error), 2);
  char at[3] = {};
  ASSERT_TRUE(ReadBytesAt(descriptor, 3, at, 3));
  EXPECT_EQ(std::string(at, 3), "345");
  EXPECT_FALSE(ReadBytesAt(descriptor, 4, at, 3));  // past the end
  // The read at an offset leaves the file's position where it was.
  ASSERT_EQ(ReadBytes(descriptor, bytes, sizeof bytes, &error), 4);
  EXPECT_EQ(std::string(bytes, 4), "2345");
  EXPECT_EQ(ReadBytes(descriptor, bytes, sizeof bytes, &error), 0);
  CloseFile(descriptor, &error);

  // A reopened file is opened again, not emptied, until it is cut.
  ASSERT_EQ(OpenForWriting(path, &descriptor, &error), FileOpened);
  CloseFile(descriptor, &error);
  EXPECT_EQ(ReadAll(path), "012345");

  std::string other = dir + "/other.bin";
  ASSERT_TRUE(WriteAll(other, "other"));
  EXPECT_FALSE(SameFileIdentity(path, other));
  EXPECT_TRUE(SameFileIdentity(path, dir + "/./" + WideLetters + ".bin"));
  ASSERT_TRUE(RenameReplacing(other, path, &error)) << error;
  EXPECT_EQ(ReadAll(path), "other");
  EXPECT_TRUE(PathIsMissing(other));
  EXPECT_FALSE(RenameReplacing(other, path, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_FALSE(RemoveFile(path));
  EXPECT_TRUE(Listing(dir).empty());
}

TEST(SystemOutput, ReplacesWholeOrLeavesTheOldFile) {
  std::string dir = MakeTempDir("system-output");
  std::string path = dir + "/" + WideLetters + ".png";
  ASSERT_TRUE(WriteAll(path, "first"));
  ASSERT_TRUE(WriteAll(path, "second"));
  EXPECT_EQ(ReadAll(path), "second");
  EXPECT_EQ(Listing(dir).size(), 1u) << "a temporary file is left";

  // A file begun and discarded leaves the old one, and no temporary file.
  OutputFile file;
  int error = 0;
  ASSERT_EQ(OutputCreate(path, &file, &error), OutputOk);
  EXPECT_EQ(file.Temporary.rfind(path + ".tmp-", 0), 0u) << file.Temporary;
  EXPECT_EQ(Listing(dir).size(), 2u);
  ASSERT_EQ(OutputWrite(&file, "third", 5, &error), OutputOk);
  OutputDiscard(&file);
  EXPECT_EQ(ReadAll(path), "second");
  EXPECT_EQ(Listing(dir).size(), 1u);

  // A file that must be new never takes an existing name.
  ASSERT_EQ(OutputCreate(path, &file, &error), OutputOk);
  ASSERT_EQ(OutputWrite(&file, "fourth", 6, &error), OutputOk);
  EXPECT_EQ(OutputFinishNew(&file, &error), OutputRenameFailed);
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(ReadAll(path), "second");
  EXPECT_EQ(Listing(dir).size(), 1u);
  ASSERT_EQ(OutputCreate(dir + "/new.png", &file, &error), OutputOk);
  ASSERT_EQ(OutputWrite(&file, "fifth", 5, &error), OutputOk);
  EXPECT_EQ(OutputFinishNew(&file, &error), OutputOk);
  EXPECT_EQ(ReadAll(dir + "/new.png"), "fifth");

  const struct {
    std::string Path;
    OutputProblem Problem;
  } refused[] = {
      {dir + "/no-such-folder/x.png", OutputNoDirectory},
      {dir, OutputNotRegular},
      {DeviceName, OutputNotRegular},
      {"", OutputNoDirectory},
  };
  for (const auto& row : refused) {
    EXPECT_EQ(OutputWriteWhole(row.Path, "x", 1, &file, &error), row.Problem) << row.Path;
    EXPECT_FALSE(OutputProblemText(row.Problem, error, file).empty());
  }
  EXPECT_EQ(Listing(dir).size(), 2u);
}

// A run's inputs are never written over, by their own name or, a new name differing only in
// case, by one the game would open in their place (on Windows the same file).
TEST(SystemOutput, ProtectedInputsStayAsTheyAre) {
  std::string dir = MakeTempDir("system-protected");
  ASSERT_TRUE(WriteAll(dir + "/1.AGM", "map"));
  ASSERT_TRUE(WriteAll(dir + "/notes.txt", "notes"));
  EXPECT_FALSE(OutputProtectInput(dir + "/none.agm"));
  ASSERT_TRUE(OutputProtectInput(dir + "/1.AGM"));
  OutputFile file;
  int error = 0;
  EXPECT_EQ(OutputWriteWhole(dir + "/1.AGM", "x", 1, &file, &error), OutputIsInput);
  EXPECT_EQ(OutputWriteWhole(dir + "/1.agm", "x", 1, &file, &error), OutputIsInput);
  EXPECT_TRUE(OutputIsProtected(dir + "/1.agm"));
  EXPECT_FALSE(OutputIsProtected(dir + "/notes.txt"));
  EXPECT_EQ(OutputWriteWhole(dir + "/notes.txt", "new", 3, &file, &error), OutputOk);
  EXPECT_EQ(ReadAll(dir + "/1.AGM"), "map");
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"1.AGM", "notes.txt"}));
}

TEST(SystemOutput, FilesInTheProcesssOwnFolderAreWrittenStraightAndSyncedAtOnce) {
  std::string dir = MakeTempDir("system-own-folder");
  int error = 0;
  EXPECT_EQ(OutputWriteInOwnFolder(dir + "/00001.png", "one", 3, &error), OutputOk);
  EXPECT_EQ(OutputWriteInOwnFolder(dir + "/00002.png", "two", 3, &error), OutputOk);
  // No temporary file is left beside them, and they are there under their own names at once.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"00001.png", "00002.png"}));
  EXPECT_EQ(ReadAll(dir + "/00002.png"), "two");
  EXPECT_TRUE(OutputSyncFolder(dir, &error)) << error;
  EXPECT_TRUE(OutputSyncFolderNames(dir, &error)) << error;
  // A folder that is not there: a failure, not a file written elsewhere.
  EXPECT_EQ(OutputWriteInOwnFolder(dir + "/gone/00001.png", "x", 1, &error), OutputCreateFailed);
  EXPECT_FALSE(OutputSyncFolder(dir + "/gone", &error));
  EXPECT_FALSE(OutputSyncFolderNames(dir + "/gone", &error));
}

TEST(SystemFolders, TheUsersFolders) {
  std::string settings = SettingsFolder(), pictures = PicturesFolder(), data = UserDataFolder();
#ifdef _WIN32
  // %APPDATA%\Vestrel for the settings and the saved states, Pictures\Vestrel for the pictures.
  ASSERT_FALSE(settings.empty());
  EXPECT_TRUE(IsAbsolutePath(settings)) << settings;
  EXPECT_EQ(settings.substr(settings.size() - 8), "\\Vestrel") << settings;
  EXPECT_EQ(data, settings);
  EXPECT_EQ(pictures.substr(pictures.size() - 8), "\\Vestrel") << pictures;
  EXPECT_NE(pictures, settings);
  EXPECT_TRUE(DirectoryExists(DirectoryOf(settings))) << settings;
  EXPECT_FALSE(HomeFolder().empty());
  EXPECT_EQ(HomeFolderOf("Administrator"), "");
#else
  // The XDG base directories: an absolute variable, else the fallback under the home folder.
  const struct {
    const char* Variable;
    std::string (*Folder)();
    const char* Fallback;
    const char* Leaf;
  } rows[] = {
      {"XDG_CONFIG_HOME", SettingsFolder, "/.config", "/vestrel"},
      {"XDG_PICTURES_DIR", PicturesFolder, "/Pictures", "/Vestrel"},
      {"XDG_DATA_HOME", UserDataFolder, "/.local/share", "/vestrel"},
  };
  std::string home = MakeTempDir("system-home");
  const char* savedHome = std::getenv("HOME");
  std::string keepHome = savedHome ? savedHome : "";
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(HomeFolder(), home);
  for (const auto& row : rows) {
    const char* saved = std::getenv(row.Variable);
    std::string keep = saved ? saved : "";
    setenv(row.Variable, "/somewhere/base", 1);
    EXPECT_EQ(row.Folder(), std::string("/somewhere/base") + row.Leaf) << row.Variable;
    setenv(row.Variable, "relative/base", 1);  // ignored, as the base directory rules say
    EXPECT_EQ(row.Folder(), home + row.Fallback + row.Leaf) << row.Variable;
    unsetenv(row.Variable);
    EXPECT_EQ(row.Folder(), home + row.Fallback + row.Leaf) << row.Variable;
    if (saved) setenv(row.Variable, keep.c_str(), 1);
  }
  if (savedHome) setenv("HOME", keepHome.c_str(), 1);
  else unsetenv("HOME");
  EXPECT_EQ(HomeFolderOf("no-such-user-here"), "");
  EXPECT_EQ(HomeFolderOf("root").empty(), false);
#endif
}

#ifdef _WIN32

// The test program started again to run one of the DISABLED_ cases below, with the extra
// arguments after it; its exit status.
DWORD RunChild(const std::string& test, const std::wstring& extra, HANDLE* process) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring filter(test.begin(), test.end());
  std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + filter + L" " + extra;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION child{};
  DWORD failure = 0;
  if (!StartChildProcess(self, &line, false, nullptr, &start, &child, &failure)) return DWORD(-1);
  CloseHandle(child.hThread);
  if (process) {
    *process = child.hProcess;
    return 0;
  }
  WaitForSingleObject(child.hProcess, 60000);
  DWORD status = DWORD(-1);
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hProcess);
  return status;
}

// The child: the arguments after the test's own are those the parent gave, in UTF-8.
TEST(SystemProcess, DISABLED_ArgumentsChild) {
  int argc = 0;
  char** argv = nullptr;
  UseUtf8Arguments(&argc, &argv);
  ASSERT_GE(argc, 2);
  EXPECT_EQ(std::string(argv[argc - 1]), WideLetters);
  EXPECT_EQ(argv[argc], nullptr);
}

TEST(SystemProcess, ArgumentsArriveInUtf8) {
  std::wstring wide(WideLetters.size(), L'\0');
  wide.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, WideLetters.data(), int(WideLetters.size()), wide.data(), int(wide.size()))));
  EXPECT_EQ(RunChild("SystemProcess.DISABLED_ArgumentsChild", wide, nullptr), 0u);
}

// The child: a temporary file being written when Ctrl+C comes; the handler removes it and ends
// the process with 130, as SIGINT does on POSIX systems.
TEST(SystemOutput, DISABLED_InterruptedChild) {
  const char* dir = std::getenv("VESTREL_TEST_INTERRUPT_DIR");
  ASSERT_TRUE(dir);
  OutputCleanUpOnSignals();
  OutputFile file;
  int error = 0;
  ASSERT_EQ(OutputCreate(std::string(dir) + "/frame.png", &file, &error), OutputOk);
  ASSERT_EQ(OutputWrite(&file, "half", 4, &error), OutputOk);
  ASSERT_TRUE(WriteAll(std::string(dir) + "/ready", "ready"));
  Sleep(30000);
  FAIL() << "no Ctrl+C came";
}

// The test itself lets Ctrl+C pass while it sends one to its console.
BOOL WINAPI IgnoreControl(DWORD event) { return event == CTRL_C_EVENT; }

TEST(SystemOutput, CtrlCRemovesTheTemporaryFiles) {
  // Console events travel within a console; a run without one (wine with its output in a
  // pipe, as under ctest) cannot send any.
  if (!GetConsoleWindow()) GTEST_SKIP() << "no console to send Ctrl+C in (run it in a terminal)";
  std::string dir = MakeTempDir("system-interrupt");
  SetEnvironmentVariableA("VESTREL_TEST_INTERRUPT_DIR", dir.c_str());
  HANDLE child = nullptr;
  ASSERT_EQ(RunChild("SystemOutput.DISABLED_InterruptedChild", L"", &child), 0u);
  for (int wait = 0; wait < 3000 && !IsRegularFile(dir + "/ready"); ++wait) Sleep(10);
  ASSERT_TRUE(IsRegularFile(dir + "/ready"));
  EXPECT_EQ(Listing(dir).size(), 2u);  // ready, and the temporary file
  SetConsoleCtrlHandler(IgnoreControl, TRUE);
  bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  DWORD waited = WaitForSingleObject(child, 30000);
  SetConsoleCtrlHandler(IgnoreControl, FALSE);
  if (!sent || waited != WAIT_OBJECT_0) TerminateProcess(child, 1);
  DWORD status = 0;
  GetExitCodeProcess(child, &status);
  CloseHandle(child);
  ASSERT_TRUE(sent) << "Ctrl+C could not be sent (error " << GetLastError() << ")";
  EXPECT_EQ(status, 130u);
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"ready"});
}

#endif

}  // namespace

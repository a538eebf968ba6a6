// The window host's settings file and command line: read with bad lines, beaten by options,
// written back whole with the player's own lines kept, paths taken from the home folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/window/settings.h"
#include "hosts/window/window.h"
#include "hosts/window/window_options.h"

namespace {

namespace fs = std::filesystem;

// Runs the settings code against real files in a temporary folder made for each test and removed
// after it. ReadSettings fills two globals, Settings for this run and SavedSettings for the file;
// ApplyOptionSettings lays the command line over the first only, and WriteSettings writes the
// second back. So a typical test makes a file, reads it, changes SavedSettings as play would,
// writes, and compares the text. Reports are caught from stderr, and the globals outlive a test,
// so the fixture resets them before each one.
std::string TempFolder() {
  std::string pattern = fs::temp_directory_path().string() + "/vestrel-settings-XXXXXX";
  // mkdtemp fills in the X's inside pattern itself, so pattern then holds the folder's name. An
  // empty result means failure.
  return mkdtemp(pattern.data()) ? pattern : "";
}

// A file that cannot be opened gives the same empty text as an empty file.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct SettingsTest : testing::Test {
  void SetUp() override {
    Folder = TempFolder();
    // A fatal failure here makes gtest skip the test body, so no test builds its paths on an empty
    // folder name.
    ASSERT_FALSE(Folder.empty());
    Settings = SavedSettings = WindowSettings{};
    OptionSettings.clear();
    OptionData.clear();
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string Folder;
};

// Fifteen lines, seven of them bad: 5, 7, 8, 9, 13, 14 and 15. Comment and blank lines count
// towards the numbers, so a report matches what an editor shows.
TEST_F(SettingsTest, ReadsGoodLinesAndReportsEachBadOneByItsNumber) {
  std::string path = Folder + "/vestrel.conf";
  std::ofstream(path) << "# a comment\n"
                         "\n"
                         "fullscreen = yes\n"
                         "scale=integer\r\n"
                         "aspect = round\n"
                         "  screenshots =  /home/me/shots # and more \n"
                         "volume = 11\n"
                         "width = 100\n"
                         "just words\n"
                         "height = 720\n"
                         "x = -40\n"
                         "y = 12\n"
                         "width = 99999999999\n"
                         "height = 16385\n"
                         "\x1b]0;owned\x07 = \\yes\n";
  testing::internal::CaptureStderr();
  std::string notice;
  // Reports go two ways: the notice holds three and a count of the others (7 - 3 = 4), stderr
  // holds all seven.
  ReadSettings(path, &notice);
  std::string err = testing::internal::GetCapturedStderr();
  // The window's notice names the first three by the file's name and their numbers.
  EXPECT_EQ(notice,
            "vestrel.conf line 5 ignored: aspect is 4:3 or square, not \"round\"\n"
            "vestrel.conf line 7 ignored: no setting is called \"volume\"\n"
            "vestrel.conf line 8 ignored: width is a whole number from 320 to 16384, not \"100\"\nand 4 more");
  EXPECT_EQ(Settings.Fullscreen, 1);
  // The carriage return before the line's end is not part of the value.
  EXPECT_EQ(Settings.Scale, ScaleInteger);
  // A bad value leaves the default in place.
  EXPECT_EQ(Settings.Aspect, AspectFourThree);
  // Blanks around the value are dropped, but a # inside it does not begin a comment.
  EXPECT_EQ(Settings.Screenshots, "/home/me/shots # and more");
  // Both width lines are out of range; the second does not even fit 32 bits and must not wrap into
  // a valid number.
  EXPECT_EQ(Settings.Width, 0);
  // The later bad height does not undo the good one before it.
  EXPECT_EQ(Settings.Height, 720);
  EXPECT_EQ(Settings.HasPosition, 1);
  EXPECT_EQ(Settings.X, -40);
  EXPECT_EQ(Settings.Y, 12);
  for (const char* report : {":5: aspect is 4:3 or square, not \"round\"", ":7: no setting is called \"volume\"",
                             ":8: width is a whole number from 320", ":9: not a setting", ":13: width",
                             ":14: height is a whole number from 240 to 16384, not \"16385\"",
                             ":15: no setting is called \"\\x1b]0;owned\\x07\""})
    EXPECT_NE(err.find(path + report), std::string::npos) << report << "\n" << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 7) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << "control bytes reach the terminal";
}

// The second file has 51 bad lines, 50 short and one of 10000 bytes: ten are reported singly and
// 41 only counted.
TEST_F(SettingsTest, AMissingFileIsNoErrorAndAFloodOfBadLinesIsCut) {
  testing::internal::CaptureStderr();
  ReadSettings(Folder + "/none.conf");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::string path = Folder + "/binary.conf";
  std::ofstream file(path, std::ios::binary);
  for (int k = 0; k < 50; ++k) file << "\x01\x02 garbage\n";
  file << std::string(10000, 'x') << "\n";
  // Closing flushes the stream; ReadSettings opens the file by its path and could otherwise miss
  // the buffered end.
  file.close();
  testing::internal::CaptureStderr();
  ReadSettings(path);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("41 more bad lines ignored"), std::string::npos) << err;
  EXPECT_LT(err.size(), 2000u);
}

TEST_F(SettingsTest, OptionsBeatTheFileForThisRunOnly) {
  std::string path = Folder + "/vestrel.conf";
  std::ofstream(path) << "scale = integer\naspect = square\nfullscreen = yes\nrenderer = software\n";
  ReadSettings(path);
  // Values come both as the next argument and after an equals sign. The count passed below is six,
  // without the closing null.
  const char* argv[] = {"vestrel", "--scale", "fit", "--window", "--data=folder", "--renderer=gpu", nullptr};
  std::string problem;
  ASSERT_TRUE(ReadWindowOptions(6, const_cast<char**>(argv), &problem)) << problem;
  // The options are laid over what the file gave, so this comes after ReadSettings.
  ApplyOptionSettings();
  EXPECT_EQ(Settings.Renderer, RendererGpu);
  EXPECT_EQ(SavedSettings.Renderer, RendererSoftware);
  EXPECT_EQ(Settings.Scale, ScaleFit);
  EXPECT_EQ(Settings.Fullscreen, 0);
  // No option names the aspect, so the file's value holds.
  EXPECT_EQ(Settings.Aspect, AspectSquare);
  EXPECT_EQ(SavedSettings.Scale, ScaleInteger);
  EXPECT_EQ(SavedSettings.Fullscreen, 1);
  // A path is kept absolute: the host changes into the data folder before it is used.
  EXPECT_EQ(OptionData, (fs::current_path() / "folder").string());
}

TEST_F(SettingsTest, BadCommandLines) {
  const struct {
    std::vector<const char*> Args;
    // Looked for as a part of the message, so a row may give just its beginning.
    const char* Problem;
  } cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--scale"}, "--scale needs a value (fit|integer)"},
      {{"--scale", "huge"}, "--scale: scale is fit or integer, not \"huge\""},
      {{"--aspect=16:9"}, "--aspect: aspect is 4:3 or square"},
      {{"--renderer", "vulkan"}, "--renderer: renderer is auto or gpu or software, not \"vulkan\""},
      {{"--data="}, "--data needs a value"},
      {{"--window=yes"}, "--window takes no value"},
  };
  for (const auto& c : cases) {
    // No closing null here, so the reader has to stop by the count: a last --scale must be seen to
    // lack its value without looking further.
    std::vector<const char*> argv = {"vestrel"};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    std::string problem;
    EXPECT_FALSE(ReadWindowOptions(int(argv.size()), const_cast<char**>(argv.data()), &problem)) << c.Problem;
    EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
  }
}

TEST_F(SettingsTest, WrittenBackWholeThroughATemporaryFile) {
  // Neither new nor new/vestrel exists yet; writing has to make them.
  std::string path = Folder + "/new/vestrel/vestrel.conf";
  SavedSettings.Aspect = AspectSquare;
  SavedSettings.Screenshots = "/tmp/shots";
  SavedSettings.Width = 20000;  // a window larger than the file holds is saved at the largest
  SavedSettings.Height = 720;
  SavedSettings.X = 0;
  SavedSettings.Y = -5;
  SavedSettings.HasPosition = 1;
  ASSERT_TRUE(WriteSettings(path));
  // The first line is skipped, so its wording can change without breaking the test.
  EXPECT_EQ(ReadAll(path).substr(ReadAll(path).find('\n') + 1),
            "fullscreen = no\nscale = fit\naspect = square\nrenderer = auto\nscreenshots = /tmp/shots\nwatch = no\nwidth = 16384\n"
            "height = 720\n"
            "x = 0\ny = -5\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder + "/new/vestrel"), fs::directory_iterator()), 1)
      << "a temporary file is left";
  WindowSettings written = SavedSettings;
  Settings = SavedSettings = WindowSettings{};
  testing::internal::CaptureStderr();
  ReadSettings(path);
  // Silence shows that the reader accepts what the writer wrote, the reduced width included.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Settings.Aspect, written.Aspect);
  EXPECT_EQ(Settings.Screenshots, written.Screenshots);
  EXPECT_EQ(Settings.Y, -5);
  EXPECT_EQ(Settings.HasPosition, 1);
  EXPECT_EQ(Settings.Width, 16384);

  // Where the file cannot be written the old one stays as it was.
  std::string blocked = Folder + "/blocked";
  // Two obstacles: a plain file where a parent folder is needed, and a folder where the settings
  // file would go.
  fs::create_directories(blocked + "/vestrel.conf.dir");
  std::ofstream(blocked + "/file") << "old";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteSettings(blocked + "/file/vestrel.conf"));
  EXPECT_FALSE(WriteSettings(blocked + "/vestrel.conf.dir"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot"), std::string::npos) << err;
  EXPECT_EQ(ReadAll(blocked + "/file"), "old");
  EXPECT_TRUE(fs::is_directory(blocked + "/vestrel.conf.dir"));
  EXPECT_EQ(std::distance(fs::directory_iterator(blocked), fs::directory_iterator()), 2) << "a temporary file is left";
}

// Writing back keeps every line the player wrote, in its order: comments, unknown and misspelt
// keys, bad values; each known key changes in the line that counts, missing ones come last.
TEST_F(SettingsTest, WritingBackKeepsThePlayersLines) {
  std::string path = Folder + "/vestrel.conf";
  // The player's file, and what it becomes: the second scale line (the one that counts) gets
  // the switched value; the keys the file lacks come last.
  std::string lines = "# my settings\nscale = fit\nvolume = 11\n\nfulscreen = yes   # misspelt\naspect=square\n";
  // Awkward lines that must survive: a bad width, a very long comment, and a last line without its
  // newline, which the writer has to end before it adds keys. The ~ is written back unexpanded.
  std::string after = "width = huge\n  # indented comment\r\n#" + std::string(10000, '-') + "\nscreenshots = ~/shots";
  std::ofstream(path) << lines << "scale = integer\n" << after;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(ReadSettings(path));
  // Bad lines are expected here, so their reports are dropped; they do not make ReadSettings fail.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(SavedSettings.Scale, ScaleInteger);
  SavedSettings.Scale = ScaleFit;  // switched while playing
  SavedSettings.Width = 800;       // the window's last size
  SavedSettings.Height = 600;
  ASSERT_TRUE(WriteSettings(path));
  // The earlier scale line is left alone. Width is added at the end because width = huge gave no
  // value, and fullscreen because fulscreen is another key; aspect and screenshots are there
  // already. No position was read, so no x or y is written.
  EXPECT_EQ(ReadAll(path), lines + "scale = fit\n" + after + "\nfullscreen = no\nrenderer = auto\nwatch = no\nwidth = 800\nheight = 600\n");
  // Once more with nothing changed: the file stays as it is.
  std::string once = ReadAll(path);
  // Cleared, so that the second write rests only on what the file holds.
  Settings = SavedSettings = WindowSettings{};
  testing::internal::CaptureStderr();
  ASSERT_TRUE(ReadSettings(path));
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(WriteSettings(path));
  // The keys added the first time are now found in the file, so it does not grow with each run.
  EXPECT_EQ(ReadAll(path), once);
}

// A pipe (or a device) in the settings file's place is neither waited on nor replaced, and a
// file larger than any settings file is neither read into memory nor written back.
TEST_F(SettingsTest, AFileOfAnotherKindIsRefusedWithoutWaiting) {
  std::string path = Folder + "/vestrel.conf";
  const struct {
    const char* Name;
    size_t Bytes;  // 0: a pipe
    const char* Problem;
  } cases[] = {
      {"a pipe", 0, "it is not a regular file"},
      {"one byte over 64 KB", 65537, "it is larger than 64 KB (65537 bytes), so no settings file"},
      {"20 MB", 20u << 20, "it is larger than 64 KB (20971520 bytes), so no settings file"},
      {"64 KB exactly", 65536, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The last case's file must go first: mkfifo fails on a path that exists, and opening a
    // leftover pipe to write would wait for a reader.
    fs::remove(path);
    if (c.Bytes == 0) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else {
      std::string text = "scale = integer\n";
      // The setting takes 16 bytes and the last newline one, so 65536 needs 65519 # signs to come
      // out exact.
      text += std::string(c.Bytes - text.size() - 1, '#') + "\n";
      std::ofstream(path, std::ios::binary) << text;
    }
    Settings = SavedSettings = WindowSettings{};
    testing::internal::CaptureStderr();
    std::string notice;
    // Nothing writes to the pipe, so a plain blocking open would hang the test here.
    bool read = ReadSettings(path, &notice);
    // The file has no aspect line, so a write that went through would add one and show in its
    // size.
    SavedSettings.Aspect = AspectSquare;
    bool written = WriteSettings(path);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1) << "a temporary file is left";
    if (!c.Problem) {
      EXPECT_TRUE(read && written) << err;
      EXPECT_EQ(Settings.Scale, ScaleInteger);
      continue;
    }
    EXPECT_FALSE(read);
    EXPECT_FALSE(written);
    EXPECT_EQ(notice, std::string("vestrel.conf ignored: ") + c.Problem);
    EXPECT_NE(err.find(path + ": " + c.Problem + "; the settings are neither read nor written back"), std::string::npos)
        << err;
    // The big files do begin with scale = integer; fit shows that nothing was taken from them.
    EXPECT_EQ(Settings.Scale, ScaleFit);
    struct stat status {};
    // lstat looks at the path without opening it, so it does not wait on a pipe and would show a
    // link put in its place.
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_EQ(S_ISFIFO(status.st_mode), c.Bytes == 0);
    if (c.Bytes) {
      EXPECT_EQ(uint64_t(status.st_size), c.Bytes) << "written over";
    }
  }
}

// The screenshots folder is made with its parents; a link to a folder that is gone says so.
TEST_F(SettingsTest, AScreenshotFolderLinkToNothingSaysSo) {
  std::string error;
  EXPECT_TRUE(MakeScreenshotFolder(Folder + "/a/b/shots", &error)) << error;
  EXPECT_TRUE(fs::is_directory(Folder + "/a/b/shots"));
  ASSERT_EQ(symlink("/nonexistent/vestrel-shots", (Folder + "/gone").c_str()), 0);
  // The message names the link itself both times, even when a folder below it was asked for.
  for (const std::string& folder : {Folder + "/gone", Folder + "/gone/deeper"}) {
    EXPECT_FALSE(MakeScreenshotFolder(folder, &error)) << folder;
    EXPECT_EQ(error, Folder + "/gone: is a symbolic link to /nonexistent/vestrel-shots, which does not exist (make "
                     "that folder, or set screenshots to another)");
  }
  std::ofstream(Folder + "/plain") << "a file";
  EXPECT_FALSE(MakeScreenshotFolder(Folder + "/plain/shots", &error));
  // rfind from 0 tests the beginning only; the reason that follows is left open.
  EXPECT_EQ(error.rfind(Folder + "/plain/shots: ", 0), 0u) << error;
}

// "~" and relative paths: a setting's from the home folder (the game works in its data
// folder, so the current folder is no place the player meant), an option's from the folder
// it was given in.
TEST_F(SettingsTest, HomeAndRelativePaths) {
  const char* saved = std::getenv("HOME");
  // Copied, because a later setenv may change the text getenv points to.
  std::string keep = saved ? saved : "";
  setenv("HOME", Folder.c_str(), 1);
  const struct {
    const char* Text;
    std::string Setting;
  } cases[] = {
      {"~/shots", Folder + "/shots"}, {"~", Folder}, {"shots/new", Folder + "/shots/new"},
      {"/srv/shots", "/srv/shots"},   {"", ""},      {"~no-such-user-here/x", Folder + "/~no-such-user-here/x"},
  };
  // An unknown user's name stays as it is and the text counts as a relative path, so it lands
  // under home; an empty setting stays empty.
  for (const auto& c : cases) EXPECT_EQ(SettingPath(c.Text), c.Setting) << c.Text;
  // Root's home differs between systems, so the test asks only that the name was replaced and /x
  // kept at the end.
  EXPECT_EQ(ExpandHome("~root/x").rfind("/x"), ExpandHome("~root/x").size() - 2);
  EXPECT_NE(ExpandHome("~root/x")[0], '~');
  const char* argv[] = {"vestrel", "--data=~/pack", "--record", "~/session.keys", "--keys-file=here.keys", nullptr};
  std::string problem;
  ASSERT_TRUE(ReadWindowOptions(5, const_cast<char**>(argv), &problem)) << problem;
  EXPECT_EQ(OptionData, Folder + "/pack");
  EXPECT_EQ(OptionRecord, Folder + "/session.keys");
  EXPECT_EQ(OptionKeysFile, (fs::current_path() / "here.keys").string());
  // Unset and empty are different, so a HOME that was missing is removed again, not set to
  // nothing.
  if (saved) setenv("HOME", keep.c_str(), 1);
  else unsetenv("HOME");
}

TEST_F(SettingsTest, PathFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(SettingsPath(), "/somewhere/config/vestrel/vestrel.conf");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the base directory rules say
  const char* home = std::getenv("HOME");
  // The fallback is built on HOME, so without one there is no path to compare with.
  if (home && *home) {
    EXPECT_EQ(SettingsPath(), std::string(home) + "/.config/vestrel/vestrel.conf");
  }
  // The environment belongs to the whole process, so it is put back for the tests that follow.
  if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

// The window host's settings file and command line: read with bad lines, beaten by options,
// written back whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/window/settings.h"
#include "hosts/window/window_options.h"

namespace {

namespace fs = std::filesystem;

std::string TempFolder() {
  std::string pattern = fs::temp_directory_path().string() + "/vestrel-settings-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : "";
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct SettingsTest : testing::Test {
  void SetUp() override {
    Folder = TempFolder();
    ASSERT_FALSE(Folder.empty());
    Settings = SavedSettings = WindowSettings{};
    OptionSettings.clear();
    OptionData.clear();
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string Folder;
};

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
                         "width = 99999999999\n";
  testing::internal::CaptureStderr();
  ReadSettings(path);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Settings.Fullscreen, 1);
  EXPECT_EQ(Settings.Scale, ScaleInteger);
  EXPECT_EQ(Settings.Aspect, AspectFourThree);
  EXPECT_EQ(Settings.Screenshots, "/home/me/shots # and more");
  EXPECT_EQ(Settings.Width, 0);
  EXPECT_EQ(Settings.Height, 720);
  EXPECT_EQ(Settings.HasPosition, 1);
  EXPECT_EQ(Settings.X, -40);
  EXPECT_EQ(Settings.Y, 12);
  for (const char* report : {":5: aspect is 4:3 or square, not \"round\"", ":7: no setting is called \"volume\"",
                             ":8: width is a whole number from 320", ":9: not a setting", ":13: width"})
    EXPECT_NE(err.find(path + report), std::string::npos) << report << "\n" << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err;
}

TEST_F(SettingsTest, AMissingFileIsNoErrorAndAFloodOfBadLinesIsCut) {
  testing::internal::CaptureStderr();
  ReadSettings(Folder + "/none.conf");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::string path = Folder + "/binary.conf";
  std::ofstream file(path, std::ios::binary);
  for (int k = 0; k < 50; ++k) file << "\x01\x02 garbage\n";
  file << std::string(10000, 'x') << "\n";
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
  const char* argv[] = {"vestrel", "--scale", "fit", "--window", "--data=folder", "--renderer=gpu", nullptr};
  std::string problem;
  ASSERT_TRUE(ReadWindowOptions(6, const_cast<char**>(argv), &problem)) << problem;
  ApplyOptionSettings();
  EXPECT_EQ(Settings.Renderer, RendererGpu);
  EXPECT_EQ(SavedSettings.Renderer, RendererSoftware);
  EXPECT_EQ(Settings.Scale, ScaleFit);
  EXPECT_EQ(Settings.Fullscreen, 0);
  EXPECT_EQ(Settings.Aspect, AspectSquare);
  EXPECT_EQ(SavedSettings.Scale, ScaleInteger);
  EXPECT_EQ(SavedSettings.Fullscreen, 1);
  // A path is kept absolute: the host changes into the data folder before it is used.
  EXPECT_EQ(OptionData, (fs::current_path() / "folder").string());
}

TEST_F(SettingsTest, BadCommandLines) {
  const struct {
    std::vector<const char*> Args;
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
    std::vector<const char*> argv = {"vestrel"};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    std::string problem;
    EXPECT_FALSE(ReadWindowOptions(int(argv.size()), const_cast<char**>(argv.data()), &problem)) << c.Problem;
    EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
  }
}

TEST_F(SettingsTest, WrittenBackWholeThroughATemporaryFile) {
  std::string path = Folder + "/new/vestrel/vestrel.conf";
  SavedSettings.Aspect = AspectSquare;
  SavedSettings.Screenshots = "/tmp/shots";
  SavedSettings.Width = 960;
  SavedSettings.Height = 720;
  SavedSettings.X = 0;
  SavedSettings.Y = -5;
  SavedSettings.HasPosition = 1;
  ASSERT_TRUE(WriteSettings(path));
  EXPECT_EQ(ReadAll(path).substr(ReadAll(path).find('\n') + 1),
            "fullscreen = no\nscale = fit\naspect = square\nrenderer = auto\nscreenshots = /tmp/shots\nwidth = 960\n"
            "height = 720\n"
            "x = 0\ny = -5\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder + "/new/vestrel"), fs::directory_iterator()), 1)
      << "a temporary file is left";
  WindowSettings written = SavedSettings;
  Settings = SavedSettings = WindowSettings{};
  testing::internal::CaptureStderr();
  ReadSettings(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Settings.Aspect, written.Aspect);
  EXPECT_EQ(Settings.Screenshots, written.Screenshots);
  EXPECT_EQ(Settings.Y, -5);
  EXPECT_EQ(Settings.HasPosition, 1);

  // Where the file cannot be written the old one stays as it was.
  std::string blocked = Folder + "/blocked";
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

TEST_F(SettingsTest, PathFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(SettingsPath(), "/somewhere/config/vestrel/vestrel.conf");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the base directory rules say
  const char* home = std::getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(SettingsPath(), std::string(home) + "/.config/vestrel/vestrel.conf");
  }
  if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

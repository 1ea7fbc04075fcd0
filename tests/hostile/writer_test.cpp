// The writers' error paths and targets: symbolic links kept, temporary
// names already taken passed by, devices and /dev/stdout written straight
// into, a full disk reported with its cause and the old file kept, and an
// empty picture refused before writing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "tests/fault_of.h"
#include "tests/hostile/child_run.h"
#include "video/pngio.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kBytes = {'n', 'e', 'w'};

TEST(WriteFileSafely, ALinkIsKeptAndTheFileItPointsAtReplaced) {
  TempFolder folder("links");
  fs::create_directories(folder / "sub");
  WriteFile(folder / "sub/real.bin", "old");
  fs::create_symlink("sub/real.bin", folder / "link");        // relative to the link's folder
  fs::create_symlink(folder / "link", folder / "sub/chain");  // a link to a link
  fs::create_symlink("new.bin", folder / "sub/dangling");     // to a file not there yet
  for (const char* name : {"link", "sub/chain", "sub/dangling"}) {
    WriteFileSafely(folder / name, kBytes);
    EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
  }
  EXPECT_EQ(FileText(folder / "sub/real.bin"), "new");
  EXPECT_EQ(FileText(folder / "sub/new.bin"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "sub"), fs::directory_iterator()), 4);
}

// The old fixed temporary name, taken by a link or a pipe, is never
// opened: each write makes a file of its own, and leaves none behind.
TEST(WriteFileSafely, WhatLiesUnderATemporaryNameIsNeverOpened) {
  TempFolder folder("planted");
  WriteFile(folder / "victim", "old");
  fs::create_symlink(folder / "victim", folder / "out.bin.tmp");
  ASSERT_EQ(mkfifo((folder / "pipe.bin.tmp").c_str(), 0644), 0);
  WriteFileSafely(folder / "out.bin", kBytes);
  WriteFileSafely(folder / "pipe.bin", kBytes);
  EXPECT_EQ(FileText(folder / "victim"), "old");
  EXPECT_EQ(FileText(folder / "out.bin"), "new");
  EXPECT_EQ(FileText(folder / "pipe.bin"), "new");
  EXPECT_TRUE(fs::is_fifo(folder / "pipe.bin.tmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.str()), fs::directory_iterator()), 5);
}

TEST(WriteFileSafely, ADeviceIsWrittenStraightIntoAndStaysADevice) {
  TempFolder folder("device");
  fs::create_symlink("/dev/full", folder / "full");
  for (const std::string& name : {std::string("/dev/full"), folder / "full"}) {
    EXPECT_EQ(FaultOf([&] { WriteFileSafely(name, kBytes); }),
              "cannot write " + name + ": No space left on device");
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_symlink(folder / "full"));
  WriteFileSafely("/dev/null", kBytes);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(WriteFileSafely, StandardOutputAsTheTargetGetsTheFile) {
  TempFolder folder("stdout");
  ChildSetup setup;
  setup.folder = folder.str();
  ChildRun run = RunChild({std::string(BUILD_ROOT) + "/tools/fonttool", "build",
                           std::string(BUILD_ROOT) + "/game/data/FONT.BIN", "/dev/stdout"},
                          setup);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, FileText(std::string(BUILD_ROOT) + "/game/data/FONT.BIN"));
}

// A PNG larger than the small disk it is written to, in a mount namespace
// of the test's own: the old file and no temporary file are left.
TEST(PngWriter, AFullDiskIsReportedAndTheOldFileKept) {
  TempFolder folder("disk");
  fs::create_directories(folder / "disk");
  std::string script =
      "mount -t tmpfs -o size=16k hostile disk || exit 99\n"
      "printf old > disk/o.png\n" +
      std::string(BUILD_ROOT) + "/tools/pcxtool grid " + BUILD_ROOT +
      "/game/data/TILES1.PCX disk/o.png\n"
      "status=$?; cat disk/o.png; ls disk; exit $status\n";
  ChildSetup setup;
  setup.folder = folder.str();
  ChildRun run = RunChild({"/usr/bin/unshare", "-m", "/bin/sh", "-c", script}, setup);
  if (run.status == 99 || run.status == 127) GTEST_SKIP() << "no tmpfs of our own: " << run.errors;
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "pcxtool: cannot write disk/o.png: No space left on device\n");
  EXPECT_EQ(run.output, "oldo.png\n");
}

TEST(PngWriter, AnEmptyPictureIsRefusedBeforeWriting) {
  TempFolder folder("empty");
  std::vector<std::uint8_t> palette(768, 0);
  std::string name = folder / "z.png";
  EXPECT_EQ(
      FaultOf([&] { WriteIndexedPng8(name, 0, 4, {}, palette.data()); }),
      "cannot write " + name + ": a picture of 0x4 pixels is empty, and a PNG holds at least one");
  EXPECT_EQ(
      FaultOf([&] { WriteRgbPng(name, 3, 0, {}); }),
      "cannot write " + name + ": a picture of 3x0 pixels is empty, and a PNG holds at least one");
  EXPECT_FALSE(fs::exists(name));
  EXPECT_TRUE(fs::is_empty(folder.str()));
}

}  // namespace

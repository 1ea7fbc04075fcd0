// The session file read line by line: events and the header's files come
// back as they were written, and counts beyond what a recording can hold
// are refused at their line.
#include "platform/session/session_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "platform/platform.h"
#include "tests/temp_folder.h"

namespace {

using platform::session::Event;
using platform::session::EventLine;
using platform::session::FileMark;
using platform::session::HeaderText;
using platform::session::Reader;

class SessionFile : public testing::Test {
 protected:
  // The session's path after writing the text into it.
  std::string Write(const std::string& text) {
    dir_.Write("s", text);
    return dir_ / "s";
  }
  // Reads every event of the text; the report of a refusal, or "".
  std::string ReadAll(const std::string& text, std::vector<Event>* events = nullptr) {
    try {
      Reader reader(Write(text));
      Event event;
      while (reader.NextEvent(event)) {
        if (events) events->push_back(event);
      }
    } catch (const FatalError& error) {
      return error.what();
    }
    return "";
  }

  TempFolder dir_{"session_file"};
  const std::string header_ = HeaderText("brook", "", {});
};

TEST_F(SessionFile, EventsAndFilesReadBackAsWritten) {
  const std::vector<Event> events = {
      {'T', {}, 0}, {'R', {}, 1},           {'R', {0x48, 0xC8}, 1}, {'P', {}, 70}, {'T', {}, 3},
      {'Z', {}, 1}, {'P', {0xE0, 0x1D}, 1}, {'R', {}, 2147483647},  {'Q', {}, 12}};
  const std::vector<FileMark> files = {{"MAP1.DEF", "812 00ff00ff00ff00ff"},
                                       {"SAVE0.SAV", "none"},
                                       {"a name with blanks.PCX", "0 cbf29ce484222325"}};
  std::string text = HeaderText("Brookfield Eve", "de", files);
  for (const Event& event : events) text += EventLine(event);
  Reader reader(Write(text));
  EXPECT_EQ(reader.Game(), "Brookfield Eve");
  EXPECT_EQ(reader.Language(), "de");
  std::vector<FileMark> read;
  for (FileMark file; reader.NextFile(file);) read.push_back(file);
  EXPECT_EQ(read, files);
  std::vector<Event> back;
  for (Event event; reader.NextEvent(event);) back.push_back(event);
  EXPECT_EQ(back, events);
  EXPECT_EQ(reader.Line(), 3 + files.size() + events.size());
}

// Without asking for the files, the events come all the same; a session
// recorded before sessions noted files has none.
TEST_F(SessionFile, FilesAreSkippedWhenNotAskedFor) {
  std::vector<Event> events;
  EXPECT_EQ(ReadAll(HeaderText("g", "", {{"MAP1.DEF", "none"}}) + "T 1\r\nR\r\r\n", &events), "");
  EXPECT_EQ(events, (std::vector<Event>{{'T', {}, 1}, {'R', {}, 1}}));
  Reader reader(Write(header_ + "T 1\n"));
  FileMark file;
  EXPECT_FALSE(reader.NextFile(file));
}

std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

TEST_F(SessionFile, CountsBeyondWhatARecordingHoldsAreRefusedAtTheirLine) {
  const std::string s = dir_ / "s";
  struct Case {
    const char* what;
    std::string events;
    std::string report;  // after "cannot play s: "
  };
  const Case cases[] = {
      {"ticks before any refresh", "T 360000\nT 1\n",
       "line 4: 1 ticks: the session until here can have taken 0 more at most"},
      // 700 refreshes are 10 s: 2000 ticks and the hour's 360000.
      {"ticks after a run", "T 0\nR*700\nT 362000\nT 1\n",
       "line 6: 1 ticks: the session until here can have taken 0 more at most"},
      {"pumps count a millisecond each", "P*1000\nT 360201\n",
       "line 4: 360201 ticks: the session until here can have taken 360200 more at most"},
      {"a run past 100 years", Repeated("P*2147483647\n", 1470),
       "line 1472: 2147483647 pumps make the session longer than 3155760000000 ms (100 years)"},
      {"refreshes past 100 years", Repeated("R*2147483647\n", 103),
       "line 105: 2147483647 refreshes make the session longer than 3155760000000 ms (100 "
       "years)"},
      {"a count past 32 bits", "T 2147483648\n", "line 3: not a count: \"2147483648\""},
      {"a line too long", "R" + std::string(1u << 20, ' ') + "\n",
       "line 3: longer than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(header_ + c.events), "cannot play " + s + ": " + c.report);
  }
}

TEST_F(SessionFile, ANextQuitIsSeenWithoutBeingTaken) {
  Reader reader(Write(header_ + "T 1\nQ 7\n"));
  Event event;
  EXPECT_EQ(reader.QuitComesNext(), 0);
  ASSERT_TRUE(reader.NextEvent(event));
  EXPECT_EQ(reader.QuitComesNext(), 7);
  EXPECT_EQ(reader.QuitComesNext(), 7);
  ASSERT_TRUE(reader.NextEvent(event));
  EXPECT_EQ(event, (Event{'Q', {}, 7}));
  EXPECT_FALSE(reader.NextEvent(event));
}

// A header of millions of files takes seconds to read: a stop signal ends
// the reading within a few thousand of them.
TEST_F(SessionFile, AStopSignalEndsAHeaderOfManyFiles) {
  std::vector<FileMark> files(20000, FileMark{"F", "none"});
  Reader reader(Write(HeaderText("g", "", files) + "T 0\n"));
  platform::CatchStopSignals();
  std::raise(SIGTERM);
  std::size_t read = 0;
  FileMark file;
  auto readAll = [&] {
    while (reader.NextFile(file)) ++read;
  };
  EXPECT_THROW(readAll(), platform::QuitRequested);
  EXPECT_LT(read, 5000u);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace

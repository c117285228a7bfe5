// The movie device through the strings the movie views send, in their order:
// open in a parent window, the window handle as text, show, play with notify
// and the end of play as one MM_MCINOTIFY; pause, stop and close post none.
// The movie is a one-second QuickTime file made for the test; decoding runs
// for real, the clock is the fixture's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/media/HostSourceGate.h"
#include "platform/testing/AppFixture.h"
#include "platform/win32/media/recorder.h"
#include "platform/win32/windows.h"

namespace {

std::vector<MSG> g_notes;

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == MM_MCINOTIFY) {
    g_notes.push_back(MSG{hwnd, msg, w, l});
    return 1;
  }
  return DefWindowProcA(hwnd, msg, w, l);
}

// A one-second 160x120 movie of solid red, 25 frames, in a QuickTime container.
std::string MakeMovie(const std::filesystem::path& dir) {
  const std::string path = (dir / "1FB-HK.MOV").string();
  const std::string cmd =
      "gst-launch-1.0 -q videotestsrc num-buffers=25 pattern=solid-color foreground-color=0xffff0000 ! "
      "video/x-raw,width=160,height=120,framerate=25/1 ! jpegenc ! qtmux ! filesink location=" +
      path + " > /dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return std::string();
  return path;
}

class MovieTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::filesystem::temp_directory_path() / ("kestrane_movie_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    movie_ = MakeMovie(dir_);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  void SetUp() override {
    ASSERT_FALSE(movie_.empty()) << "gst-launch-1.0 (gstreamer1.0-tools) is needed to make the test movie";
    MediaSetHostSoundOutput(false);
    MediaRecorderEnable(true);
    g_notes.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "MovieTestView";
    RegisterClassA(&wc);
    view_ = CreateWindowExA(0, "MovieTestView", "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(nullptr, view_);
  }
  void TearDown() override {
    MediaResetForTests();
    MediaRecorderEnable(false);
    if (IsWindow(view_)) DestroyWindow(view_);
  }

  // Sends a command as the views do (callback = the view); answers the error.
  MCIERROR Send(const std::string& cmd, std::string* answer = nullptr) {
    char buffer[260] = "";
    const MCIERROR e = mciSendStringA(cmd.c_str(), buffer, sizeof buffer, view_);
    if (answer) *answer = buffer;
    return e;
  }
  // Opens a movie as the views do, as "hook" in the test view; its window
  // (null when the open failed).
  HWND OpenInView(const std::string& path) {
    if (Send("open " + path + " alias hook parent " + std::to_string(reinterpret_cast<uintptr_t>(view_)) +
             " style child type QTWVideo") != 0)
      return nullptr;
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::atoi(Status("window handle").c_str())));
  }
  // Opens it shown at (20, 30), plays it from the start and pauses it 1.5 s
  // in by the fixture's clock; its window.
  HWND OpenPausedAtOneAndAHalfSeconds(const std::string& path) {
    HWND movie = OpenInView(path);
    if (!IsWindow(movie)) return nullptr;
    SetWindowPos(movie, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(0u, Send("window hook state show"));
    EXPECT_EQ(0u, Send("play hook from 0"));
    app_.RunUntilIdle();
    app_.Advance(1500);
    // The player's calls counted from the pause on (an earlier test's
    // close, say, counted a pause of its own).
    MediaTakeMoviePlayerCalls();
    EXPECT_EQ(0u, Send("pause hook"));
    return movie;
  }
  // The middle of a movie window placed at (20, 30), painted now, once the
  // loop has run.
  COLORREF MiddleNow(HWND movie) {
    app_.RunUntilIdle();
    InvalidateRect(movie, nullptr, FALSE);
    UpdateWindow(movie);
    return app_.Pixel(view_, 20 + 80, 30 + 60);
  }
  // The colour at the middle of a movie window placed at (20, 30) once it
  // shows red. Frames come from the decoder in real time: waits for one,
  // however long a busy machine takes (no deadline).
  // Opens the test movie (a second long) in the view, shows and plays it
  // until its red picture is on the window, and closes it.
  void PlayToTheRedPicture(const std::string& path) {
    HWND movie = OpenInView(path);
    ASSERT_TRUE(IsWindow(movie));
    EXPECT_NEAR(1000, std::atoi(Status("length").c_str()), 80);
    EXPECT_EQ(0u, Send("window hook state show"));
    EXPECT_EQ(0u, Send("play hook"));
    WaitForRedPicture();
    EXPECT_EQ(0u, Send("close hook"));
  }

  COLORREF WaitForRedPicture() {
    COLORREF c = 0;
    for (;;) {
      app_.Advance(40);
      app_.RunUntilIdle();
      c = app_.Pixel(view_, 20 + 80, 30 + 60);
      if (GetRValue(c) > 200 && GetGValue(c) < 60) return c;
      usleep(20000);
    }
  }
  std::string Status(const std::string& what) {
    std::string a;
    EXPECT_EQ(0u, Send("status hook " + what, &a)) << what;
    return a;
  }

  static std::filesystem::path dir_;
  static std::string movie_;
  kestrane_testing::AppFixture app_;
  HWND view_ = nullptr;
};

std::filesystem::path MovieTest::dir_;
std::string MovieTest::movie_;

TEST_F(MovieTest, ViewSequencePlaysToTheEndAndNotifiesOnceStopAndCloseNotifyNothing) {
  // Opening (CVidView::OpenMovie).
  std::string a;
  ASSERT_EQ(0u, Send("open " + movie_ + " alias hook parent " + std::to_string(reinterpret_cast<uintptr_t>(view_)) +
                     " style child type QTWVideo"));
  EXPECT_EQ(0u, Send("cue hook output to start"));
  HWND movie = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::atoi(Status("window handle").c_str())));
  ASSERT_TRUE(IsWindow(movie));
  EXPECT_EQ(view_, GetParent(movie));
  EXPECT_FALSE(IsWindowVisible(movie));
  SetWindowPos(movie, nullptr, 97, 64, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int length = std::atoi(Status("length").c_str());
  EXPECT_NEAR(1000, length, 80);
  RECT rc;
  GetClientRect(movie, &rc);
  EXPECT_EQ(160, rc.right);
  EXPECT_EQ(120, rc.bottom);

  // Set-up and showing (WM_START_MOVIE 0), then play after the pause.
  EXPECT_EQ(0u, Send("realize hook background"));
  EXPECT_EQ(0u, Send("set hook use movie controller on"));
  EXPECT_EQ(0u, Send("set hook growbox off"));
  EXPECT_EQ(0u, Send("cue hook output to start"));
  EXPECT_EQ(0u, Send("window hook state show"));
  EXPECT_TRUE(IsWindowVisible(movie));
  GetClientRect(movie, &rc);
  EXPECT_GT(rc.bottom, 120);  // the controller lies under the picture
  app_.Advance(250);
  EXPECT_EQ(0u, Send("play hook notify"));
  EXPECT_EQ("playing", Status("mode"));

  // A click pauses, a double click resumes (CVidView::Pause, CVidView::Play).
  app_.Advance(400);
  EXPECT_EQ(0u, Send("pause hook"));
  EXPECT_EQ("400", Status("position"));
  app_.Advance(1000);
  EXPECT_EQ("400", Status("position"));
  ASSERT_LT(std::atoi(Status("position").c_str()), length);
  EXPECT_EQ(0u, Send("play hook notify"));
  EXPECT_TRUE(g_notes.empty());

  // It ends by itself: one successful notification to the view.
  app_.Advance(static_cast<DWORD>(length));
  app_.RunUntilIdle();
  ASSERT_EQ(1u, g_notes.size());
  EXPECT_EQ(static_cast<WPARAM>(MCI_NOTIFY_SUCCESSFUL), g_notes[0].wParam);
  EXPECT_EQ("stopped", Status("mode"));
  EXPECT_EQ(std::to_string(length), Status("position"));

  // Play at the end restarts from 0; stop and close post nothing.
  EXPECT_EQ(0u, Send("play hook from 0 notify"));
  app_.Advance(300);
  EXPECT_EQ(0u, Send("stop hook"));
  app_.Advance(2000);
  app_.RunUntilIdle();
  EXPECT_EQ(0u, Send("play hook notify"));
  EXPECT_EQ(0u, Send("close hook"));
  app_.Advance(2000);
  app_.RunUntilIdle();
  EXPECT_EQ(1u, g_notes.size());
  EXPECT_FALSE(IsWindow(movie));
  EXPECT_EQ(MCIERR_INVALID_DEVICE_NAME, Send("close hook"));  // the destructor's close after a failed open
}

// The player's source is set behind the gate that holds the back end's
// other threads meanwhile (HostSourceGate.h): closed once per opening.
TEST_F(MovieTest, OpeningAMovieSetsItsSourceBehindTheGate) {
  const int before = HostSourceGateClosesForTests();
  ASSERT_TRUE(IsWindow(OpenInView(movie_)));
  EXPECT_EQ(HostSourceGateClosesForTests(), before + 1);
  EXPECT_EQ(0u, Send("close hook"));
}

TEST_F(MovieTest, OpenErrorsLeaveNoDeviceAndAnAliasIsOpenOnlyOnce) {
  const std::string parent = std::to_string(reinterpret_cast<uintptr_t>(view_));
  const std::string missing = (dir_ / "NOSUCH.MOV").string();
  EXPECT_EQ(MCIERR_FILE_NOT_FOUND,
            Send("open " + missing + " alias hook parent " + parent + " style child type QTWVideo"));
  EXPECT_EQ(MCIERR_INVALID_DEVICE_NAME, Send("status hook window handle"));
  EXPECT_EQ(MCIERR_INVALID_DEVICE_NAME, Send("open " + movie_ + " alias hook type NoSuchDriver"));

  ASSERT_EQ(0u, Send("open " + movie_ + " alias Interview parent " + parent + " style child type QTWVideo"));
  EXPECT_EQ(MCIERR_DUPLICATE_ALIAS,
            Send("open " + movie_ + " alias INTERVIEW parent " + parent + " style child type QTWVideo"));
  char text[260];
  ASSERT_TRUE(mciGetErrorStringA(MCIERR_DUPLICATE_ALIAS, text, sizeof text));
  EXPECT_STRNE("", text);
  EXPECT_EQ(0u, Send("close interview"));
  EXPECT_EQ(0u, Send("open " + movie_ + " alias Interview parent " + parent + " style child type QTWVideo"));
}

TEST_F(MovieTest, MovieWindowShowsTheDecodedPicture) {
  ASSERT_EQ(0u, Send("open " + movie_ + " alias hook parent " + std::to_string(reinterpret_cast<uintptr_t>(view_)) +
                     " style child type QTWVideo"));
  std::string handle;
  ASSERT_EQ(0u, Send("status hook window handle", &handle));
  HWND movie = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::atoi(handle.c_str())));
  SetWindowPos(movie, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(0u, Send("window hook state show"));
  EXPECT_EQ(0u, Send("play hook"));
  const COLORREF c = WaitForRedPicture();
  EXPECT_GT(GetRValue(c), 200);
  EXPECT_LT(GetGValue(c), 60);
  EXPECT_LT(GetBValue(c), 60);
}

// The program starts the movie back end ahead of the first movie (at its
// first idle moment); a movie opened afterwards has its length and size and
// shows its picture as without it, and a second start does nothing.
TEST_F(MovieTest, AMovieOpenedAfterTheBackEndWasStartedAheadPlaysAsAnyOther) {
  MediaPrepareMovies();
  MediaPrepareMovies();
  HWND movie = OpenInView(movie_);
  ASSERT_TRUE(IsWindow(movie));
  EXPECT_NEAR(1000, std::atoi(Status("length").c_str()), 80);
  RECT rc{};
  GetClientRect(movie, &rc);
  EXPECT_EQ(160, rc.right);
  EXPECT_EQ(120, rc.bottom);
  SetWindowPos(movie, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(0u, Send("window hook state show"));
  EXPECT_EQ(0u, Send("play hook"));
  WaitForRedPicture();
  EXPECT_EQ(0u, Send("close hook"));
}

// At the login screen the program also opens one of the course's movies
// unseen and drops it, so its decoders are loaded before the first lesson
// movie: that opens no device (the alias stays free), a
// file that is not there is ignored, and the next movie plays as any other.
TEST_F(MovieTest, AMoviePreparedUnseenLeavesNothingBehindAndTheNextPlays) {
  MediaPrepareMovieFile((dir_ / "missing.mov").string().c_str());
  MediaPrepareMovieFile(nullptr);
  MediaPrepareMovieFile(movie_.c_str());
  char answer[64] = {};
  EXPECT_NE(0u, mciSendStringA("status hook length", answer, sizeof answer, nullptr));
  PlayToTheRedPicture(movie_);
}

// A lesson starts opening its movie before its screen is painted and
// "open"s it after: the open takes that player, plays as any other, and a
// file the back end cannot read still fails at its open. More files
// started ahead than are kept drop the oldest, which then open from nothing.
TEST_F(MovieTest, AMovieStartedAheadOpensAndPlaysAndABadOneStillFailsAtItsOpen) {
  const std::string bad = (dir_ / "1FB-BAD.MOV").string();
  {
    std::ofstream out(bad, std::ios::binary);
    out << std::string(4096, 'x');
  }
  MediaPreloadMovieFile(nullptr);
  MediaPreloadMovieFile("");
  MediaPreloadMovieFile((dir_ / "missing.mov").string().c_str());
  MediaPreloadMovieFile(bad.c_str());
  MediaPreloadMovieFile(movie_.c_str());
  MediaPreloadMovieFile(movie_.c_str());  // once is enough
  EXPECT_NE(0u, Send("open " + bad + " alias bad type QTWVideo"));
  // Opened twice in a row: the second open has nothing started ahead.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    PlayToTheRedPicture(movie_);
  }
  // Three started ahead: the first is dropped and opens all the same.
  const std::string copy = (dir_ / "1FB-GD.MOV").string();
  std::filesystem::copy_file(movie_, copy, std::filesystem::copy_options::overwrite_existing);
  MediaPreloadMovieFile(movie_.c_str());
  MediaPreloadMovieFile(copy.c_str());
  MediaPreloadMovieFile(bad.c_str());
  for (const std::string& path : {movie_, copy}) {
    SCOPED_TRACE(path);
    HWND movie = OpenInView(path);
    ASSERT_TRUE(IsWindow(movie));
    EXPECT_NEAR(1000, std::atoi(Status("length").c_str()), 80);
    EXPECT_EQ(0u, Send("close hook"));
  }
  EXPECT_NE(0u, Send("open " + bad + " alias bad type QTWVideo"));
}

TEST_F(MovieTest, InterviewPaneRestylesAndMovesTheMovieWindowAndPlayWithoutNotifyPostsNothing) {
  ASSERT_EQ(0u, Send("open " + movie_ + " alias Interview parent " +
                     std::to_string(reinterpret_cast<uintptr_t>(view_)) + " style child type QTWVideo"));
  EXPECT_EQ(0u, Send("cue Interview output to start"));
  std::string handle;
  ASSERT_EQ(0u, Send("status Interview window handle", &handle));
  HWND movie = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::atoi(handle.c_str())));
  SetWindowPos(movie, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE);
  SetWindowLong(movie, GWL_STYLE, GetWindowLong(movie, GWL_STYLE) | WS_CAPTION | WS_SYSMENU);
  SetWindowLong(movie, GWL_EXSTYLE, (GetWindowLong(movie, GWL_EXSTYLE) & ~WS_EX_TOPMOST) | WS_EX_MDICHILD);
  RECT rc;
  GetWindowRect(movie, &rc);
  SetWindowText(movie, "Learn by Example");
  SetWindowPos(movie, nullptr, 640 - rc.right, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  EXPECT_TRUE(IsWindowVisible(movie));
  for (const char* cmd : {"realize Interview background", "set Interview use movie controller on",
                          "set Interview growbox off", "play Interview"})
    EXPECT_EQ(0u, Send(cmd)) << cmd;
  char title[64];
  GetWindowText(movie, title, sizeof title);
  EXPECT_STREQ("Learn by Example", title);
  std::string where;
  ASSERT_EQ(0u, Send("where Interview window", &where));
  EXPECT_EQ(0, std::atoi(where.c_str() + where.find(' ') + 1));  // y stays 0
  app_.Advance(3000);
  app_.RunUntilIdle();
  std::string mode;
  ASSERT_EQ(0u, Send("status Interview mode", &mode));
  EXPECT_EQ("stopped", mode);
  EXPECT_TRUE(g_notes.empty());
  EXPECT_EQ(0u, Send("close Interview"));
  EXPECT_FALSE(IsWindow(movie));
}

}  // namespace

namespace {

TEST_F(MovieTest, ControllerButtonPlaysAndPausesAndMovesThePositionTrack) {
  ASSERT_EQ(0u, Send("open " + movie_ + " alias try parent " + std::to_string(reinterpret_cast<uintptr_t>(view_)) +
                     " style child type QTWVideo"));
  std::string handle, mode;
  ASSERT_EQ(0u, Send("status try window handle", &handle));
  HWND movie = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::atoi(handle.c_str())));
  EXPECT_EQ(0u, Send("set try use movie controller on"));
  EXPECT_EQ(0u, Send("window try state show"));
  app_.RunUntilIdle();
  app_.Click(movie, POINT{8, 120 + 8});  // the play button under the picture
  ASSERT_EQ(0u, Send("status try mode", &mode));
  EXPECT_EQ("playing", mode);
  app_.Advance(300);
  app_.Click(movie, POINT{8, 120 + 8});
  ASSERT_EQ(0u, Send("status try mode", &mode));
  EXPECT_EQ("paused", mode);
  std::string position;
  ASSERT_EQ(0u, Send("status try position", &position));
  EXPECT_EQ("300", position);
  app_.Click(movie, POINT{20, 120 + 8});  // the track's start: back to the beginning
  ASSERT_EQ(0u, Send("status try position", &position));
  EXPECT_EQ("0", position);
  EXPECT_TRUE(g_notes.empty());
}

}  // namespace

namespace {

// A three-second 160x120 movie: its first second solid red, its second solid
// green, its third solid blue.
std::string MakeThreeColourMovie(const std::filesystem::path& dir) {
  const std::string path = (dir / "3COLOUR.MOV").string();
  const std::string part = " ! video/x-raw,width=160,height=120,framerate=25/1 ! c. ";
  const std::string cmd = "gst-launch-1.0 -q concat name=c ! jpegenc ! qtmux ! filesink location=" + path +
                          " videotestsrc num-buffers=25 pattern=solid-color foreground-color=0xffff0000" + part +
                          " videotestsrc num-buffers=25 pattern=solid-color foreground-color=0xff00ff00" + part +
                          " videotestsrc num-buffers=25 pattern=solid-color foreground-color=0xff0000ff" + part +
                          " > /dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return std::string();
  return path;
}

// A playing movie paused by the layer stands at the layer's position: the
// picture painted while paused is the frame there (green, 1.5 s in), not
// where the decoder happened to be (at the start, red, or, decoding ahead
// of the fixture's clock, at the end, blue).
TEST_F(MovieTest, APausedMovieShowsTheFrameWhereThePauseAsked) {
  const std::string movie2 = MakeThreeColourMovie(dir_);
  ASSERT_FALSE(movie2.empty());
  HWND movie = OpenPausedAtOneAndAHalfSeconds(movie2);
  ASSERT_TRUE(IsWindow(movie));
  EXPECT_EQ("paused", Status("mode"));
  EXPECT_EQ("1500", Status("position"));
  // The pause is made when the loop runs; the decoder delivers the frame
  // at its new place in its own time: wait for a green picture, however
  // long a busy machine takes (no deadline). A red or blue picture that
  // stays means the pause stood where the decoder was.
  COLORREF c = 0;
  for (;;) {
    app_.RunUntilIdle();
    InvalidateRect(movie, nullptr, FALSE);
    UpdateWindow(movie);
    c = app_.Pixel(view_, 20 + 80, 30 + 60);
    if (GetGValue(c) > 200 && GetRValue(c) < 60 && GetBValue(c) < 60) break;
    usleep(20000);
  }
  EXPECT_EQ("paused", Status("mode"));
  EXPECT_EQ("1500", Status("position"));
}

// A movie paused 1.5 s in (green) and played again goes on from there: the
// next colour it shows is the third second's blue, not the first's red (it
// did not start over). Played from 0.2 s instead, it goes back: red comes
// before blue. The decoder runs in its own time: each case waits for the
// first picture that is no longer green, however long that takes.
TEST_F(MovieTest, APausedMoviePlayedAgainGoesOnFromWhereItStood) {
  const std::string movie2 = MakeThreeColourMovie(dir_);
  ASSERT_FALSE(movie2.empty());
  const struct {
    const char* play;
    bool red;  // else blue
  } cases[] = {{"play hook", false}, {"play hook from 200", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.play);
    HWND movie = OpenPausedAtOneAndAHalfSeconds(movie2);
    ASSERT_TRUE(IsWindow(movie));
    auto picture = [&] { return MiddleNow(movie); };
    auto green = [](COLORREF x) { return GetGValue(x) > 200 && GetRValue(x) < 60 && GetBValue(x) < 60; };
    while (!green(picture())) usleep(20000);
    EXPECT_EQ(0u, Send(c.play));
    EXPECT_EQ("playing", Status("mode"));
    COLORREF seen = picture();
    while (green(seen)) {
      usleep(20000);
      seen = picture();
    }
    if (c.red)
      EXPECT_TRUE(GetRValue(seen) > 200 && GetGValue(seen) < 60 && GetBValue(seen) < 60) << std::hex << seen;
    else
      EXPECT_TRUE(GetBValue(seen) > 200 && GetRValue(seen) < 60 && GetGValue(seen) < 60) << std::hex << seen;
    EXPECT_EQ(0u, Send("close hook"));
  }
}

// A frame the decoder hands over after a "play from" or a seek shows on the
// movie window by itself, at once: not at the clock's next tick (the
// fixture's clock stands still here), and for a seek never, as a stopped
// movie has no tick. A frame is taken over only while the loop runs, so
// once a painting forced after the loop shows the blue second, the loop
// that took that frame over must already have painted it.
TEST_F(MovieTest, AMovedMoviesFrameShowsWithoutWaitingForTheClock) {
  const std::string movie2 = MakeThreeColourMovie(dir_);
  ASSERT_FALSE(movie2.empty());
  for (const char* command : {"play hook from 2500", "seek hook to 2500"}) {
    SCOPED_TRACE(command);
    HWND movie = OpenPausedAtOneAndAHalfSeconds(movie2);
    ASSERT_TRUE(IsWindow(movie));
    auto blue = [](COLORREF x) { return GetBValue(x) > 200 && GetRValue(x) < 60 && GetGValue(x) < 60; };
    auto forced = [&] {
      InvalidateRect(movie, nullptr, FALSE);
      UpdateWindow(movie);
      return app_.Pixel(view_, 20 + 80, 30 + 60);
    };
    // Green first (the pause's frame), so the blue below is the move's.
    for (app_.RunUntilIdle(); GetGValue(forced()) < 200; app_.RunUntilIdle()) usleep(20000);
    EXPECT_EQ(0u, Send(command));
    for (;;) {
      app_.RunUntilIdle();
      const COLORREF shown = app_.Pixel(view_, 20 + 80, 30 + 60);
      if (blue(forced())) {
        EXPECT_TRUE(blue(shown)) << std::hex << shown;
        break;
      }
      usleep(5000);
    }
    EXPECT_EQ(0u, Send("close hook"));
  }
}

// What a command on a paused movie asks of the host's player, whose calls
// cost more than the rest of the command: nothing during the command, as
// for a pause; once the loop runs, resumed where the pause put it, the
// movie is only played (the layer knows where the player stands); played
// from elsewhere, it is moved and played; moved by a seek, it is only
// moved, not paused again (which waited for a frame that was not coming,
// a third of a second, before the move). The movie is paused 1.5 s in and
// its pause made (the green frame shown, the player paused) before each
// command; the decoder runs in its own time, so each wait has no deadline.
TEST_F(MovieTest, ACommandOnAPausedMovieAsksThePlayerOnlyWhatItNeeds) {
  const std::string movie2 = MakeThreeColourMovie(dir_);
  ASSERT_FALSE(movie2.empty());
  auto same = [](const MediaMoviePlayerCalls& a, const MediaMoviePlayerCalls& b) {
    return a.plays == b.plays && a.pauses == b.pauses && a.moves == b.moves;
  };
  auto text = [](const MediaMoviePlayerCalls& c) {
    return std::to_string(c.plays) + " plays, " + std::to_string(c.pauses) + " pauses, " + std::to_string(c.moves) +
           " moves";
  };
  const struct {
    const char* command;
    MediaMoviePlayerCalls atOnce;  // during the command
    COLORREF picture;              // then shown (red 0.2 s in, green 1.5 s in, blue 2.5 s in)
    MediaMoviePlayerCalls then;    // from the command's end until that picture shows and the loop has run
  } cases[] = {
      {"play hook", {0, 0, 0}, RGB(0, 0, 255), {1, 0, 0}},
      {"play hook from 200", {0, 0, 0}, RGB(255, 0, 0), {1, 0, 1}},
      {"seek hook to 2500", {0, 0, 0}, RGB(0, 0, 255), {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    HWND movie = OpenPausedAtOneAndAHalfSeconds(movie2);
    ASSERT_TRUE(IsWindow(movie));
    auto picture = [&] { return MiddleNow(movie); };
    auto is = [](COLORREF x, COLORREF want) {
      auto near = [](int a, int b) { return a > 200 ? b > 200 : b < 60; };
      return near(GetRValue(want), GetRValue(x)) && near(GetGValue(want), GetGValue(x)) &&
             near(GetBValue(want), GetBValue(x));
    };
    int pauses = 0;
    for (;;) {
      const bool green = is(picture(), RGB(0, 255, 0));
      pauses += MediaTakeMoviePlayerCalls().pauses;
      if (green && pauses > 0) break;
      usleep(5000);
    }
    EXPECT_EQ(0u, Send(c.command));
    const MediaMoviePlayerCalls atOnce = MediaTakeMoviePlayerCalls();
    EXPECT_TRUE(same(c.atOnce, atOnce)) << text(atOnce);
    MediaMoviePlayerCalls then;
    for (bool shown = false; !shown;) {
      usleep(5000);
      shown = is(picture(), c.picture);
      const MediaMoviePlayerCalls more = MediaTakeMoviePlayerCalls();
      then.plays += more.plays;
      then.pauses += more.pauses;
      then.moves += more.moves;
    }
    app_.RunUntilIdle();
    const MediaMoviePlayerCalls last = MediaTakeMoviePlayerCalls();
    then.plays += last.plays;
    then.pauses += last.pauses;
    then.moves += last.moves;
    EXPECT_TRUE(same(c.then, then)) << text(then);
    EXPECT_EQ(0u, Send("close hook"));
    MediaTakeMoviePlayerCalls();
  }
}

// A play taken back by a pause before the program is back in its loop (a
// click and a double click handled in one go) never starts the player: the
// paused movie asks nothing of it and keeps its picture and its place.
TEST_F(MovieTest, APlayTakenBackBeforeTheLoopRunsLeavesThePlayerAlone) {
  const std::string movie2 = MakeThreeColourMovie(dir_);
  ASSERT_FALSE(movie2.empty());
  HWND movie = OpenPausedAtOneAndAHalfSeconds(movie2);
  ASSERT_TRUE(IsWindow(movie));
  auto greenShown = [&] {
    const COLORREF c = MiddleNow(movie);
    return GetGValue(c) > 200 && GetRValue(c) < 60 && GetBValue(c) < 60;
  };
  // The pause made: the green frame shown and the player paused.
  for (int pauses = 0; !(greenShown() && pauses > 0); usleep(5000)) pauses += MediaTakeMoviePlayerCalls().pauses;
  EXPECT_EQ(0u, Send("play hook"));
  EXPECT_EQ(0u, Send("pause hook"));
  app_.RunUntilIdle();
  EXPECT_TRUE(greenShown());
  const MediaMoviePlayerCalls calls = MediaTakeMoviePlayerCalls();
  EXPECT_EQ(0, calls.plays);
  EXPECT_EQ(0, calls.pauses);
  EXPECT_EQ(0, calls.moves);
  EXPECT_EQ("paused", Status("mode"));
  EXPECT_EQ("1500", Status("position"));
}

// A movie paused and closed at once (a lesson window leaving its stage):
// the player, left playing muted for a resume just after the pause, is
// paused by the close, so the next movie's open does not have to stop a
// playing player (which waits on the media back end).
TEST_F(MovieTest, AMovieClosedRightAfterItsPauseLeavesItsPlayerPaused) {
  const std::string movie3 = MakeThreeColourMovie(dir_);
  ASSERT_FALSE(movie3.empty());
  HWND movie = OpenPausedAtOneAndAHalfSeconds(movie3);
  ASSERT_TRUE(IsWindow(movie));
  MediaMoviePlayerCalls sincePause;
  // The pause's first step taken on the loop's turn (the player moved to
  // the pause's place), or the whole pause on a slow machine.
  while (sincePause.moves == 0 && sincePause.pauses == 0) {
    app_.RunUntilIdle();
    const MediaMoviePlayerCalls c = MediaTakeMoviePlayerCalls();
    sincePause.moves += c.moves;
    sincePause.pauses += c.pauses;
    if (sincePause.moves == 0 && sincePause.pauses == 0) usleep(2000);
  }
  EXPECT_EQ(0u, Send("close hook"));
  sincePause.pauses += MediaTakeMoviePlayerCalls().pauses;
  EXPECT_EQ(1, sincePause.pauses) << "the player is paused once, by the close at the latest";
}

// The record of frames handed over, which the movie benchmark splits its
// wait by: a movie paused 1.5 s in (green) and played from 0.2 s (red)
// lists the frames the decoder handed over, each kept for drawing after it
// came, and only frames of the new place kept (one from where the pause
// stood, should the decoder still hand one over, is not shown).
TEST_F(MovieTest, TheFramesHandedOverSayWhichWereKeptForDrawing) {
  const std::string movie4 = MakeThreeColourMovie(dir_);
  ASSERT_FALSE(movie4.empty());
  HWND movie = OpenPausedAtOneAndAHalfSeconds(movie4);
  ASSERT_TRUE(IsWindow(movie));
  auto shows = [&](int r, int g) {
    const COLORREF c = MiddleNow(movie);
    return (GetRValue(c) > 200) == (r > 200) && (GetGValue(c) > 200) == (g > 200) && GetBValue(c) < 60;
  };
  for (int pauses = 0; !(shows(0, 255) && pauses > 0); usleep(5000)) pauses += MediaTakeMoviePlayerCalls().pauses;
  MediaTakeMovieFrameHandovers();
  EXPECT_EQ(0u, Send("play hook from 200"));
  std::vector<MediaMovieFrameHandover> frames;
  for (bool red = false; !red; usleep(5000)) {
    red = shows(255, 0);
    for (const MediaMovieFrameHandover& f : MediaTakeMovieFrameHandovers()) frames.push_back(f);
  }
  int kept = 0;
  for (const MediaMovieFrameHandover& f : frames) {
    SCOPED_TRACE(f.startUs);
    EXPECT_GT(f.handedOverNs, 0);
    if (f.keptNs == 0) continue;
    ++kept;
    EXPECT_GE(f.keptNs, f.handedOverNs);
    EXPECT_LT(f.startUs, 1000000) << "a frame of the red second";
  }
  EXPECT_GT(kept, 0) << frames.size() << " frames handed over";
  EXPECT_EQ(0u, Send("close hook"));
}

}  // namespace

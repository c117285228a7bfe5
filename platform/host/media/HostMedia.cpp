// Movies and sounds through Qt Multimedia (HostMedia.h). A movie is a
// QMediaPlayer with a QVideoSink keeping the latest frame; audio goes to the
// default output only when the layer asks for it (set audio on, the default)
// and a device exists. Sounds use a second player with its own output.
#include "platform/host/media/HostMedia.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/host/HostApp.h"
#include "platform/host/SurfacePrivate.h"
#include "platform/host/media/HostSourceGate.h"
#include "platform/test_doors.h"

namespace {

// How long an open may take before the file counts as unplayable.
constexpr int kOpenTimeoutMs = 8000;

// Where the first movie's time went on an X display: a decoded frame is
// turned into an image (QVideoFrame::toImage), and on a display that
// offers OpenGL Qt first sets up an OpenGL context for that, once per
// thread; on a server without graphics hardware (Xvfb) that took over two
// seconds, between the movie's window and its first frame. The frames are
// small and converted just as well by the processor, as they are without
// a display: so Qt is told to convert them there (the attribute also keeps
// widgets on plain raster surfaces, which the layer's windows are anyway).
void ConvertFramesWithoutOpenGL() { QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true); }

bool HaveAudioDevice() { return !QMediaDevices::audioOutputs().isEmpty(); }

}  // namespace

struct HostMovie {
  // The player is declared after its outputs so that it goes first: its
  // end stops the back end's decoding threads, which until then may hand a
  // frame to the sink or sound to the output from their own thread (a stop
  // that timed out leaves them running). Freed before the player, the sink
  // could be written after it was gone.
  std::unique_ptr<QVideoSink> sink;
  std::unique_ptr<QAudioOutput> audio;
  std::unique_ptr<QMediaPlayer> player;
  QImage frame;
  long long lengthMs = 0;
  int width = 0, height = 0;
  // A pause asked for and not yet made (see HostMoviePause): the picture
  // and the sound stand still meanwhile.
  bool held = false;
  bool pausePending = false;
  long long pauseAtMs = 0;
  // A play that moved the player (see HostMoviePlay): frames from where it
  // stood are not shown; the picture waits for one at the new place.
  bool moving = false;
  long long moveToMs = 0;
  int framesPassed = 0;
  // The player was moved or paused and its decoder may be waiting on this
  // thread to hand over the frame there (see SettleBeforeMove).
  bool settling = false;
  // Where the player stands while it does not play: the place the last
  // pause or move put it (0 after the open); -1 while it plays. Kept here
  // because asking the player its position is a query through the back
  // end's whole pipeline, costlier than the play it would decide.
  long long standsAtMs = 0;
  // The start of the latest frame the decoder handed over (milliseconds;
  // -1 before any): where a player that plays on stands, near enough.
  long long lastFrameMs = -1;
  // When the pending pause was asked for, in real time (the player plays
  // in real time, whatever the layer's clock says).
  std::chrono::steady_clock::time_point pauseAskedAt;
  // A play asked for and not yet made (see HostMoviePlay), from where.
  bool playWanted = false;
  long long playFromMs = 0;
  // A pause asked for while playing: the player was moved to the pause's
  // place and plays on from there until the pause is made (see
  // HoldWherePaused); the frame there is shown although the picture is held.
  bool playsOnFromPause = false;
  bool pauseFrameDue = false;
  bool closed = false;
  bool audioOn = false;
  std::string hostPath;  // the file it was opened on
  // Told of each frame kept (HostMovieOnFrame).
  void (*onFrame)(void* context) = nullptr;
  void* onFrameContext = nullptr;
};

namespace {

// The audio output's mute follows what the layer asked and whether the
// movie is held.
void ApplyMute(HostMovie* movie) {
  if (movie->audio) movie->audio->setMuted(!movie->audioOn || movie->held);
}

void DropClosed();

// How far from the place a play moved to its first frame may start: a frame
// interval and some (the decoder gives the first frame after a move the
// place's own time). Our choice: a frame that stays out of that window for
// a second of frames is shown all the same, so a back end timing its frames
// otherwise never freezes the picture.
constexpr long long kMoveWindowBeforeMs = 100;
constexpr long long kMoveWindowAfterMs = 1000;
constexpr int kMoveFramesAtMost = 25;

// Whether a frame arriving after a move is one from the new place; the first
// that is ends the wait.
bool ArrivedAfterMove(HostMovie* movie, const QVideoFrame& f) {
  const long long startMs = f.startTime() / 1000;
  const bool there = f.startTime() < 0 || (startMs >= movie->moveToMs - kMoveWindowBeforeMs &&
                                            startMs <= movie->moveToMs + kMoveWindowAfterMs);
  if (!there && ++movie->framesPassed < kMoveFramesAtMost) return false;
  movie->moving = false;
  return true;
}

// What the movies ask of their players, counted for the tests (test and
// benchmark builds only); every play, pause and move goes through these.
#ifdef KESTRANE_TEST_SEAMS
HostMoviePlayerCalls g_playerCalls;
void CountPlayerCall(int HostMoviePlayerCalls::*call) { ++(g_playerCalls.*call); }
#else
void CountPlayerCall(int HostMoviePlayerCalls::*) {}
#endif

// The frames handed over, kept for the tests and benchmarks the same way:
// NoteFrameHandedOver as a frame reaches this thread, NoteFrameKept once it
// is kept for drawing.
#ifdef KESTRANE_TEST_SEAMS
constexpr size_t kHandoversKept = 256;
std::vector<HostMovieFrameHandover> g_handovers;
long long SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
void NoteFrameHandedOver(const QVideoFrame& f) {
  if (g_handovers.size() >= kHandoversKept) g_handovers.erase(g_handovers.begin());
  g_handovers.push_back(HostMovieFrameHandover{f.startTime(), SteadyNowNs(), 0});
}
void NoteFrameKept() {
  if (!g_handovers.empty()) g_handovers.back().keptNs = SteadyNowNs();
}
#else
void NoteFrameHandedOver(const QVideoFrame&) {}
void NoteFrameKept() {}
#endif

void PlayerPlay(HostMovie* movie) {
  CountPlayerCall(&HostMoviePlayerCalls::plays);
  movie->player->play();
}
void PlayerPause(HostMovie* movie) {
  CountPlayerCall(&HostMoviePlayerCalls::pauses);
  movie->player->pause();
}
void PlayerMove(HostMovie* movie, long long toMs) {
  CountPlayerCall(&HostMoviePlayerCalls::moves);
  movie->player->setPosition(toMs);
}

// Where the time of moving a movie that was just paused or moved went: the
// move waits until the player has settled, and the player settles only
// when the decoder's thread has handed the frame at its new place to this
// thread, which, waiting, cannot take it: the back end gives up after
// about a third of a second. So before a move the frame is taken first,
// the events that bring it handled meanwhile (input waits its turn); the
// same limit bounds the wait.
constexpr int kSettleAtMostMs = 300;

void SettleBeforeMove(HostMovie* movie) {
  if (!movie->settling) return;
  QEventLoop loop;
  QObject::connect(movie->sink.get(), &QVideoSink::videoFrameChanged, &loop, &QEventLoop::quit);
  QTimer::singleShot(kSettleAtMostMs, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  movie->settling = false;
}

// How long a pause waits before it is made on the player, and how far from
// the pause's place the player may then stand for a play to let it play on.
// Our choice: one frame of a 25-frame movie. A play that comes sooner (a
// pause and a play at once, a click and a double click) finds the player
// still playing and lets it go on, a frame ahead at most; nothing was
// shown or heard meanwhile, the picture and the sound being held at once.
constexpr long long kPauseDelayMs = 40;
// How near the latest frame must lie to the pause's place for the player to
// play on (the player runs behind the layer's clock by its start-up and its
// output's latency): a frame interval and some, as for a move's first frame.
constexpr long long kPlayOnWithinMs = kMoveWindowBeforeMs;

// Makes a pause asked for: the player stands at the pause's place
// afterwards, and the frame there is shown.
void MakePause(HostMovie* movie) {
  movie->pausePending = false;
  movie->playsOnFromPause = false;
  if (!movie->held || movie->closed) return;  // played again or closed meanwhile
  switch (movie->player->playbackState()) {
    case QMediaPlayer::PlayingState:
      // Moving a paused player waits on the back end as above (a third of
      // a second each time a lesson window paused its movie on the way to
      // the next screen); a playing one moves at once. So a playing movie
      // is moved first and then paused where it was asked to stand.
      SettleBeforeMove(movie);
      PlayerMove(movie, movie->pauseAtMs);
      PlayerPause(movie);
      movie->settling = true;
      break;
    case QMediaPlayer::StoppedState:
      // A stopped one is paused, and moved once it has settled.
      PlayerPause(movie);
      movie->settling = true;
      SettleBeforeMove(movie);
      PlayerMove(movie, movie->pauseAtMs);
      movie->settling = true;
      break;
    case QMediaPlayer::PausedState:
      // A paused one is only moved, and only when it stands elsewhere: once
      // the frame of its last move has come, if one is still on its way.
      if (movie->standsAtMs != movie->pauseAtMs) {
        SettleBeforeMove(movie);
        PlayerMove(movie, movie->pauseAtMs);
        movie->settling = true;
      }
      break;
  }
  movie->standsAtMs = movie->pauseAtMs;
  // (The frame at the paused position is shown again.)
  movie->held = false;
  ApplyMute(movie);
}

// The first step of a pause, once the program is back in its loop: a
// playing player is moved to the pause's place and plays on from there for
// a frame (kPauseDelayMs) before the pause is made, so that the frame there
// is shown at once and a play that comes meanwhile lets it go on. Near the
// end, or not playing, the pause is made at once.
void HoldWherePaused(HostMovie* movie) {
  if (!movie->held || movie->closed) {
    movie->pausePending = false;
    return;
  }
  if (movie->player->playbackState() != QMediaPlayer::PlayingState ||
      movie->pauseAtMs + kPauseDelayMs + kPlayOnWithinMs >= movie->lengthMs) {
    MakePause(movie);
    return;
  }
  SettleBeforeMove(movie);
  PlayerMove(movie, movie->pauseAtMs);
  movie->settling = true;
  movie->moving = true;  // frames from before the move are not shown
  movie->moveToMs = movie->pauseAtMs;
  movie->framesPassed = 0;
  movie->pauseFrameDue = true;
  movie->playsOnFromPause = true;
  QTimer::singleShot(int(kPauseDelayMs), movie->sink.get(), [movie] { MakePause(movie); });
}

// Makes a play asked for (HostMoviePlay), once the program is back in its
// loop, unless a pause or the close came first.
void StartWantedPlay(HostMovie* movie) {
  if (!movie->playWanted || movie->held || movie->closed) return;
  movie->playWanted = false;
  const long long fromMs = movie->playFromMs;
  if (movie->standsAtMs == fromMs) {
    movie->standsAtMs = -1;
    PlayerPlay(movie);
    return;
  }
  // Elsewhere the player is moved once it has settled from a pause or move
  // just made (see SettleBeforeMove).
  SettleBeforeMove(movie);
  if (movie->player->playbackState() == QMediaPlayer::PausedState) {
    // A paused player is moved first and then played, as Qt's own order
    // goes: the play then returns at once (the move has put the back end's
    // pipeline in a pending change that the play only retargets; measured
    // 7 to 20 microseconds, also when the decoder already waits to hand
    // over the new place's frame), where a playing player's move waits
    // for its decoder to stop (about a millisecond, now and then over ten).
    // The move itself waits on the decoder's thread: 0.6 to 4.6 ms for
    // Qt's own player here. (That wait, made in the command, was what once
    // raised the command's median to about 5.5 ms with this order.)
    PlayerMove(movie, fromMs);
    PlayerPlay(movie);
    movie->settling = true;
    movie->standsAtMs = -1;
    return;
  }
  // A playing one (a pause still pending) or a stopped one (its frames not
  // shown) plays and then moves.
  movie->standsAtMs = -1;
  PlayerPlay(movie);
  PlayerMove(movie, fromMs);
  movie->settling = true;
}

}  // namespace

void HostMediaPrepare() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  HostEnsureApplication();
  ConvertFramesWithoutOpenGL();
  // A player with a video sink, as HostMovieOpen makes one, started and
  // dropped: the back end stays started for the program's life.
  QMediaPlayer player;
  QVideoSink sink;
  player.setVideoSink(&sink);
}

void HostMediaPrepareFile(const char* hostPath) {
  HostMediaPrepare();
  std::string error;
  HostMovieClose(HostMovieOpen(hostPath, &error));
}

namespace {

// Sets a player's source with the back end's other threads held from the
// moment the player has dropped its old pipeline until the call returns
// (HostSourceGate.h): otherwise they may connect the outputs while the
// call's own seek runs, and both wait for each other for good.
void SetSourceBehindGate(QMediaPlayer* player, const char* hostPath) {
  HostSourceGateInstall();
  HostSourceGate gate;
  const QMetaObject::Connection closing =
      QObject::connect(player, &QMediaPlayer::mediaStatusChanged, [&gate](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadingMedia) gate.Close();
      });
  player->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(hostPath)));
  QObject::disconnect(closing);
}

// A player on a file, its frames kept as they come; the source is set last.
std::unique_ptr<HostMovie> StartMovie(const char* hostPath) {
  auto movie = std::make_unique<HostMovie>();
  movie->hostPath = hostPath;
  movie->player = std::make_unique<QMediaPlayer>();
  movie->sink = std::make_unique<QVideoSink>();
  movie->player->setVideoSink(movie->sink.get());
  HostMovie* raw = movie.get();
  // Queued to this thread when the decoder delivers from its own.
  QObject::connect(movie->sink.get(), &QVideoSink::videoFrameChanged, movie->sink.get(), [raw](const QVideoFrame& f) {
    raw->settling = false;
    // A move's flush hands over an empty frame: it is no frame of the new
    // place and must not end the wait for one.
    if (!f.isValid()) return;
    NoteFrameHandedOver(f);
    if (f.startTime() >= 0) raw->lastFrameMs = f.startTime() / 1000;
    if (raw->held && !raw->pauseFrameDue) return;
    if (raw->moving && !ArrivedAfterMove(raw, f)) return;
    raw->pauseFrameDue = false;
    QImage image = f.toImage();
    if (image.isNull()) return;
    raw->frame = image.convertToFormat(QImage::Format_RGB32);
    NoteFrameKept();
    if (raw->onFrame) raw->onFrame(raw->onFrameContext);
  });
  SetSourceBehindGate(movie->player.get(), hostPath);
  return movie;
}

// Movies being opened ahead of their HostMovieOpen, oldest first.
constexpr size_t kPreloadsAtMost = 2;
std::vector<std::unique_ptr<HostMovie>>& Preloads() {
  static auto* preloads = new std::vector<std::unique_ptr<HostMovie>>;  // lives for the process
  return *preloads;
}

std::unique_ptr<HostMovie> TakePreload(const char* hostPath) {
  auto& preloads = Preloads();
  for (auto it = preloads.begin(); it != preloads.end(); ++it)
    if ((*it)->hostPath == hostPath) {
      std::unique_ptr<HostMovie> movie = std::move(*it);
      preloads.erase(it);
      return movie;
    }
  return nullptr;
}

}  // namespace

void HostMoviePreload(const char* hostPath) {
  if (!hostPath || !*hostPath) return;
  HostEnsureApplication();
  ConvertFramesWithoutOpenGL();
  auto& preloads = Preloads();
  for (const auto& movie : preloads)
    if (movie->hostPath == hostPath) return;
  if (preloads.size() >= kPreloadsAtMost) {
    // Dropped the way a closed movie is: later, never waiting here.
    HostMovieClose(preloads.front().release());
    preloads.erase(preloads.begin());
  }
  preloads.push_back(StartMovie(hostPath));
}

HostMovie* HostMovieOpen(const char* hostPath, std::string* error) {
  HostEnsureApplication();
  ConvertFramesWithoutOpenGL();
  DropClosed();
  // Taken from a preload when there is one: the back end may have read
  // the file meanwhile, or even be done.
  std::unique_ptr<HostMovie> movie = TakePreload(hostPath);
  if (!movie) movie = StartMovie(hostPath);
  HostMovie* raw = movie.get();
  QEventLoop loop;
  bool failed = false;
  QString reason;
  QObject::connect(movie->player.get(), &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus s) {
    if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia) loop.quit();
    if (s == QMediaPlayer::InvalidMedia) {
      failed = true;
      loop.quit();
    }
  });
  QObject::connect(movie->player.get(), &QMediaPlayer::errorOccurred, &loop,
                   [&](QMediaPlayer::Error, const QString& text) {
                     failed = true;
                     reason = text;
                     loop.quit();
                   });
  QTimer::singleShot(kOpenTimeoutMs, &loop, [&] {
    failed = true;
    reason = QStringLiteral("timed out");
    loop.quit();
  });
  // (The load may have ended either way before anyone listened.)
  const QMediaPlayer::MediaStatus status = movie->player->mediaStatus();
  if (status == QMediaPlayer::InvalidMedia || movie->player->error() != QMediaPlayer::NoError) {
    failed = true;
    reason = movie->player->errorString();
  } else if (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferedMedia) {
    loop.exec();
  }
  if (failed || !movie->player->hasVideo()) {
    if (error) *error = failed ? reason.toStdString() : "no video";
    return nullptr;
  }
  movie->lengthMs = movie->player->duration();
  QSize size = movie->player->metaData().value(QMediaMetaData::Resolution).toSize();
  if (!size.isValid() || size.isEmpty()) {
    // The frame size comes with the first frame: pause to get one.
    QEventLoop frameLoop;
    QObject::connect(movie->sink.get(), &QVideoSink::videoFrameChanged, &frameLoop, [&] { frameLoop.quit(); });
    QTimer::singleShot(kOpenTimeoutMs, &frameLoop, [&] { frameLoop.quit(); });
    movie->player->pause();
    if (movie->frame.isNull()) frameLoop.exec();
    size = movie->frame.size();
  }
  if (!size.isValid() || size.isEmpty()) {
    if (error) *error = "no frame size";
    return nullptr;
  }
  movie->width = size.width();
  movie->height = size.height();
  HostMovieSetAudio(raw, true);
  return movie.release();
}

// Where the time of closing a movie went: pausing, stopping or destroying a
// playing player waits on the media back end's own threads, which need this
// thread to answer and, since it is the one waiting, give up after about a
// third of a second each time. A lesson's window closing its movie (stop,
// then close) spent about 0.6 s in these calls, also when the program was
// ending. So a pause holds the picture and the sound at once and is made
// once the program is back in its message loop; a closed movie is silenced
// and dropped a few seconds later, when the window that showed it is long
// gone (the next movie's open drops it at once). When the program ends
// first, the process's end stops the player at no cost.
constexpr int kDropClosedAfterMs = 3000;

namespace {

std::vector<HostMovie*>& Closed() {
  static auto* closed = new std::vector<HostMovie*>;  // lives for the process
  return *closed;
}

void DropClosed() {
  std::vector<HostMovie*> closed;
  closed.swap(Closed());
  for (HostMovie* movie : closed) {
    movie->player->stop();
    delete movie;
  }
}

}  // namespace

void HostMovieClose(HostMovie* movie) {
  if (!movie) return;
  movie->held = true;
  movie->closed = true;
  movie->onFrame = nullptr;  // whoever showed it is gone
  ApplyMute(movie);
  // A pause not yet made on the player (it plays on, muted, for a resume
  // that a closed movie will not get) is made now: pausing a playing player
  // returns at once, where the next open's stop of a still playing one
  // waits about a third of a second on the back end (DropClosed).
  if (movie->pausePending && movie->player->playbackState() == QMediaPlayer::PlayingState) PlayerPause(movie);
  if (Closed().empty()) QTimer::singleShot(kDropClosedAfterMs, [] { DropClosed(); });
  Closed().push_back(movie);
}

long long HostMovieLengthMs(const HostMovie* movie) { return movie ? movie->lengthMs : 0; }
int HostMovieWidth(const HostMovie* movie) { return movie ? movie->width : 0; }
int HostMovieHeight(const HostMovie* movie) { return movie ? movie->height : 0; }

void HostMoviePlay(HostMovie* movie, long long fromMs) {
  if (!movie) return;
  movie->held = false;  // a pause still pending is not made
  ApplyMute(movie);
  // A resume before the pause was made: the player still plays, about
  // where the pause held the picture, and simply goes on.
  movie->pauseFrameDue = false;
  if (movie->pausePending && movie->standsAtMs < 0 && fromMs == movie->pauseAtMs &&
      (movie->playsOnFromPause ||
       (movie->lastFrameMs >= 0 && std::llabs(movie->lastFrameMs - fromMs) <= kPlayOnWithinMs)) &&
      std::chrono::steady_clock::now() - movie->pauseAskedAt <= std::chrono::milliseconds(kPauseDelayMs)) {
    return;
  }
  movie->playsOnFromPause = false;
  // Where the player stands already (a paused movie resumed where the
  // pause put it) it only plays; elsewhere it is moved, and frames from
  // before the move that still arrive are not shown: the picture keeps the
  // frame it had until the new place's. Either is asked of the player when
  // the program is back in its loop (StartWantedPlay), as a pause is: the
  // play, a state change of the back end's whole pipeline, took longer than
  // all the rest of the command, a move longer still, and the player's
  // frames come to the window through the loop anyway.
  movie->moving = movie->standsAtMs != fromMs;
  movie->moveToMs = fromMs;
  movie->framesPassed = 0;
  movie->playFromMs = fromMs;
  if (!movie->playWanted) QTimer::singleShot(0, movie->sink.get(), [movie] { StartWantedPlay(movie); });
  movie->playWanted = true;
}

void HostMoviePause(HostMovie* movie, long long atMs) {
  if (!movie) return;
  movie->held = true;
  movie->moving = false;  // the pause's own frame is shown as it comes
  movie->playWanted = false;  // a play not yet made is not made
  movie->pauseAtMs = atMs;
  ApplyMute(movie);
  movie->pauseAskedAt = std::chrono::steady_clock::now();
  if (movie->pausePending) return;
  movie->pausePending = true;
  QTimer::singleShot(0, movie->sink.get(), [movie] { HoldWherePaused(movie); });
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR HostMoviePlayerCalls HostMovieTakePlayerCalls() {
  HostMoviePlayerCalls calls = g_playerCalls;
  g_playerCalls = HostMoviePlayerCalls{};
  return calls;
}

KESTRANE_TEST_DOOR std::vector<HostMovieFrameHandover> HostMovieTakeFrameHandovers() {
  std::vector<HostMovieFrameHandover> handovers;
  handovers.swap(g_handovers);
  return handovers;
}
#endif

void HostMovieSetAudio(HostMovie* movie, bool on) {
  if (!movie) return;
  movie->audioOn = on && HaveAudioDevice();
  if (movie->audioOn && !movie->audio) {
    movie->audio = std::make_unique<QAudioOutput>();
    movie->player->setAudioOutput(movie->audio.get());
  }
  ApplyMute(movie);
}

void HostMovieOnFrame(HostMovie* movie, void (*shown)(void* context), void* context) {
  if (!movie) return;
  movie->onFrame = shown;
  movie->onFrameContext = context;
}

bool HostMovieDrawFrame(HostMovie* movie, HostSurface* surface, int x, int y, int width, int height) {
  if (!movie || !surface || movie->frame.isNull() || width <= 0 || height <= 0) return false;
  QPainter painter(&HostSurfaceImage(surface));
  painter.drawImage(QRect(x, y, width, height), movie->frame);
  return true;
}

namespace {

struct SoundChannel {
  std::unique_ptr<QMediaPlayer> player;
  std::unique_ptr<QAudioOutput> output;
};

SoundChannel& Channel() {
  static SoundChannel* channel = new SoundChannel;  // lives for the process
  return *channel;
}

}  // namespace

void HostSoundPlay(const char* hostPath, bool loop) {
  if (!HaveAudioDevice()) return;  // nothing to hear it on
  HostEnsureApplication();
  SoundChannel& c = Channel();
  if (!c.player) {
    c.player = std::make_unique<QMediaPlayer>();
    c.output = std::make_unique<QAudioOutput>();
    c.player->setAudioOutput(c.output.get());
  }
  c.player->stop();
  c.player->setLoops(loop ? QMediaPlayer::Infinite : 1);
  SetSourceBehindGate(c.player.get(), hostPath);
  c.player->play();
}

void HostSoundStop() {
  SoundChannel& c = Channel();
  if (c.player) c.player->stop();
}

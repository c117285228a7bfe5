// Movies and sounds through Qt Multimedia (HostMedia.h). A movie is a
// QMediaPlayer with a QVideoSink keeping the latest frame; audio goes to the
// default output only when the layer asks for it (set audio on, the default)
// and a device exists. Sounds use a second player with its own output.
#include "platform/host/media/HostMedia.h"

#include <QAudioDevice>
#include <QAudioOutput>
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
#include <memory>

#include "platform/host/HostApp.h"
#include "platform/host/SurfacePrivate.h"

namespace {

// How long an open may take before the file counts as unplayable.
constexpr int kOpenTimeoutMs = 8000;

bool HaveAudioDevice() { return !QMediaDevices::audioOutputs().isEmpty(); }

}  // namespace

struct HostMovie {
  std::unique_ptr<QMediaPlayer> player;
  std::unique_ptr<QVideoSink> sink;
  std::unique_ptr<QAudioOutput> audio;
  QImage frame;
  long long lengthMs = 0;
  int width = 0, height = 0;
};

HostMovie* HostMovieOpen(const char* hostPath, std::string* error) {
  HostEnsureApplication();
  auto movie = std::make_unique<HostMovie>();
  movie->player = std::make_unique<QMediaPlayer>();
  movie->sink = std::make_unique<QVideoSink>();
  movie->player->setVideoSink(movie->sink.get());
  HostMovie* raw = movie.get();
  // Queued to this thread when the decoder delivers from its own.
  QObject::connect(movie->sink.get(), &QVideoSink::videoFrameChanged, movie->sink.get(), [raw](const QVideoFrame& f) {
    QImage image = f.toImage();
    if (!image.isNull()) raw->frame = image.convertToFormat(QImage::Format_RGB32);
  });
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
  movie->player->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(hostPath)));
  if (movie->player->mediaStatus() != QMediaPlayer::LoadedMedia) loop.exec();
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

void HostMovieClose(HostMovie* movie) {
  if (!movie) return;
  movie->player->stop();
  delete movie;
}

long long HostMovieLengthMs(const HostMovie* movie) { return movie ? movie->lengthMs : 0; }
int HostMovieWidth(const HostMovie* movie) { return movie ? movie->width : 0; }
int HostMovieHeight(const HostMovie* movie) { return movie ? movie->height : 0; }

void HostMoviePlay(HostMovie* movie, long long fromMs) {
  if (!movie) return;
  movie->player->setPosition(fromMs);
  movie->player->play();
}

void HostMoviePause(HostMovie* movie, long long atMs) {
  if (!movie) return;
  movie->player->pause();
  movie->player->setPosition(atMs);
}

void HostMovieSetAudio(HostMovie* movie, bool on) {
  if (!movie) return;
  if (on && HaveAudioDevice()) {
    if (!movie->audio) {
      movie->audio = std::make_unique<QAudioOutput>();
      movie->player->setAudioOutput(movie->audio.get());
    }
    movie->audio->setMuted(false);
  } else if (movie->audio) {
    movie->audio->setMuted(true);
  }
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
  c.player->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(hostPath)));
  c.player->play();
}

void HostSoundStop() {
  SoundChannel& c = Channel();
  if (c.player) c.player->stop();
}

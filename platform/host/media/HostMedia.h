// The host's media back end: movies decoded by Qt Multimedia into frames the
// layer draws itself, and one sound channel. The layer above keeps its own
// playback clock (the kernel clock) for positions, modes and the end of play;
// this side only decodes and outputs in real time, following play, pause and
// seek requests.
#pragma once

#include <string>
#include <vector>

struct HostMovie;
struct HostSurface;

// Opens a movie file (a host path) and waits (at most a few seconds) until
// the back end knows its length and frame size. NULL on failure, with the
// back end's reason in `error`.
HostMovie* HostMovieOpen(const char* hostPath, std::string* error);
void HostMovieClose(HostMovie* movie);
long long HostMovieLengthMs(const HostMovie* movie);
int HostMovieWidth(const HostMovie* movie);
int HostMovieHeight(const HostMovie* movie);
// Plays from a position (milliseconds); pauses at one. Both return at once
// and are made on the player when the program is back in its message loop
// (a pause holds the picture and the sound at once, and is made a frame's
// time later: a play meanwhile lets the player go on).
void HostMoviePlay(HostMovie* movie, long long fromMs);
void HostMoviePause(HostMovie* movie, long long atMs);
void HostMovieSetAudio(HostMovie* movie, bool on);
// Called on the application's thread each time a new frame is kept for
// drawing (not for frames a move or pause leaves out), so the layer can
// show it at once instead of at its clock's next tick. Null: no call.
void HostMovieOnFrame(HostMovie* movie, void (*shown)(void* context), void* context);
// Draws the latest decoded frame scaled into the rectangle of `surface`;
// false (nothing drawn) while no frame has arrived.
bool HostMovieDrawFrame(HostMovie* movie, HostSurface* surface, int x, int y, int width, int height);

// Test support (test and benchmark builds only): the plays, pauses and moves
// the movies asked of their players since the last call.
struct HostMoviePlayerCalls {
  int plays = 0, pauses = 0, moves = 0;
};
HostMoviePlayerCalls HostMovieTakePlayerCalls();
// The frames the decoder handed over to the movies since the last call, the
// latest 256 at most, oldest first: the movie time each starts at, when it
// reached the application's thread and, for one kept for drawing, when it
// was kept (converted, the layer told); steady-clock nanoseconds, 0 for a
// frame not kept. What the decoder takes and what the program does after
// it can so be timed apart.
struct HostMovieFrameHandover {
  long long startUs = -1;
  long long handedOverNs = 0, keptNs = 0;
};
std::vector<HostMovieFrameHandover> HostMovieTakeFrameHandovers();

// Starts the media back end ahead of the first movie: its one-time start
// (the decoders' registry, the output devices) that the first open would
// otherwise wait for. On the application's thread; only the first call
// does anything.
void HostMediaPrepare();
// Opens the movie file and drops it again, so that the demuxer and decoders
// a movie of its kind needs are loaded before the first movie a student
// opens (the first open of a kind waited for them, about twice as long as
// any later one). Nothing plays; a file that cannot be opened is ignored.
void HostMediaPrepareFile(const char* hostPath);
// Starts opening a movie file that HostMovieOpen will soon be asked for
// and returns at once: the back end reads the file and decodes its first
// frame on its own threads while the program goes on (a lesson paints its
// screen meanwhile). HostMovieOpen of the same path then takes that player
// instead of starting from nothing. At most two files wait so; an older
// one is dropped. Nothing plays and no sound is made.
void HostMoviePreload(const char* hostPath);

// One sound channel: playing a file replaces what plays; Stop silences it.
void HostSoundPlay(const char* hostPath, bool loop);
void HostSoundStop();

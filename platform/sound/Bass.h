// The sound library's calls in the form the show makes them: set up the output, open an mp3
// file as a stream, play it on the library's own thread, stop and release everything. No call
// raises; failures answer FALSE or a zero stream, and a stream that cannot be opened is simply
// silence. The calls go to a replaceable backend: mpg123 decoding into out123's default output
// unless a test installs another one.
#pragma once

#include <memory>

#include "platform/win/Handles.h"

using HSTREAM = DWORD;

// Sets up output on device (-1: the system's default output). The frequency, flags and window
// are taken for the call's shape only: streams play at their own rate, and output needs no
// window here. FALSE when the output cannot be opened or is already set up.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window);
// Starts (or resumes after BASS_Stop) the output; BASS_Init starts it too.
BOOL BASS_Start();
// A stream of the mp3 file at file (a path); 0 when the output is not set up, the file is
// missing or cannot be decoded. Only whole files are read: from memory, from an offset or for
// a length, the answer is 0. The flags are not interpreted.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
// Plays the stream from where it is; it takes over the output from a stream that played
// before. Flush and the flags are not interpreted. FALSE for an unknown stream.
BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags);
// Stops the output: nothing more is played until BASS_Start.
BOOL BASS_Stop();
// Stops the library's thread and frees every stream and the output. FALSE when nothing was
// set up.
BOOL BASS_Free();

// What the calls go to. Tests install one that records the calls.
class ISoundBackend {
 public:
  virtual ~ISoundBackend() = default;
  virtual BOOL Init(int device, DWORD freq, DWORD flags, HWND window) = 0;
  virtual BOOL Start() = 0;
  virtual HSTREAM StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) = 0;
  virtual BOOL StreamPlay(HSTREAM handle, BOOL flush, DWORD flags) = 0;
  virtual BOOL Stop() = 0;
  virtual BOOL Free() = 0;
};

// Installs a backend (null: the default again, made on the next call); returns the previous one.
std::unique_ptr<ISoundBackend> SetSoundBackend(std::unique_ptr<ISoundBackend> backend);

// The asset stream: opens an asset by name according to the global load mode (a file on disk,
// an entry of the data pack, or a resource of the program file) and forwards reading, writing
// and seeking to the stream it opened. Also the global loader settings with the one data pack.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/images/PackReadAhead.h"
#include "Components/images/ZLIBArchive.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"

enum TLoaderMode : uint8_t { lmFile = 0, lmPackage = 1, lmResource = 2, lmPackedResource = 3 };

extern const char* const LoaderModeNames[4];

struct TLoaderStruct {
  TLoaderMode LoadMode = lmFile;
  TZLBArchive* Archive = nullptr;  // owned by the global settings
  THandle Module = 0;              // the program's own file
  bool LogEnabled = false;
  TStrings* LogTarget = nullptr;
};

// The settings every asset stream copies at construction.
extern TLoaderStruct LoaderSettings;

class TFlexibleStream : public TStream {
 public:
  // Opens fileName by the current load mode; any failure raises
  // "Couldn't open the file named %s". A name the pack lacks opens nothing and raises nothing.
  explicit TFlexibleStream(const std::string& fileName);
  ~TFlexibleStream() override;

  // Forwarded to the opened stream; without one each raises "Must open a stream".
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, uint16_t origin) override;
  // The opened stream's bytes in memory (a pack entry's, a resource's); none without one.
  // Logged as a read when there are any.
  const uint8_t* BytesInMemory(int32_t& available) override;

  static void SetLoadMode(TLoaderMode mode);
  // Opens the data pack stored as resource type "PCK" under name (first "." removed).
  static void OpenPackResource(const std::string& name);
  // Starts inflating every entry of the pack OpenPackResource opened on a worker thread. Pack
  // streams opened after that take their entry from it when it is done or being done (the
  // archive's extraction events are not raised then) and extract it themselves otherwise;
  // each entry is taken once. Opening another pack drops it.
  static void ReadPackAhead();
  // The read-ahead of the open pack, if one was started.
  static TPackReadAhead* PackReadAhead();
  // Adds one line of the given kind to the log target.
  static void Log(uint8_t kind, const std::string& text);

  std::unique_ptr<TStream> Inner;
  TLoaderStruct Settings;
  std::string FileName;
  bool ReadLogged = false;

 private:
  void Open();
  TStream& Opened();
  // Adds the "Read" line to the log the first time the stream is read from.
  void LogFirstRead();
};

// The resource name of an asset: its file part with the first "." removed ("loader.tga" is
// the resource loadertga).
std::string AssetResourceName(const std::string& fileName);

// The data pack reader: a pack is a run of zlib-compressed files, a directory of 532-byte
// entries and a 36-byte trailer whose CRC-32 covers every byte before it. TZLBArchive opens a
// pack held in a stream, verifies it, finds entries by name and inflates one into a stream.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"

enum TFileCompressionLevel : uint8_t { fcNone, fcFastest, fcDefault, fcMaximum };

// What a progress report describes.
enum TZLBProgressKind : uint8_t { pkReadDirectory = 0, pkExtractEntry = 1, pkFinished = 5 };

// A length byte followed by up to 255 characters.
struct TZLBShortString {
  uint8_t Length = 0;
  char Chars[255] = {};

  std::string Text() const { return std::string(Chars, Length); }
};

// The trailer, the last 36 bytes of a pack.
struct TZLBHeader {
  uint32_t CRC = 0;
  int32_t EntryCount = 0;
  uint32_t ReservedWord = 0;
  uint32_t DirectorySize = 0;
  uint32_t DirectoryOffset = 0;
  uint8_t DirectoryCompressed = 0;
  uint8_t Reserved[15] = {};
};

// One directory entry, 532 bytes in the pack.
struct TZLBEntry {
  TZLBShortString Name;
  TZLBShortString Path;
  uint32_t Size = 0;
  uint32_t PackedSize = 0;
  uint32_t Offset = 0;
  uint32_t CRC = 0;
  uint8_t Stored = 0;
  uint8_t Level = 0;
};

constexpr int32_t kZLBHeaderSize = 36;
constexpr int32_t kZLBEntrySize = 532;

using TFileExtractedEvent = std::function<void(TObject* sender, const std::string& fileName)>;
using TProgressEvent = std::function<void(TObject* sender, const std::string& msg, int32_t percentage)>;
using TReplaceFileEvent = std::function<void(TObject* sender, const std::string& fileName, bool& replace)>;
using TErrorLogEvent = std::function<void(TObject* sender, const std::string& error)>;

class TZLBArchive : public TComponent {
 public:
  explicit TZLBArchive(TComponent* owner);
  ~TZLBArchive() override;

  // Verifies the pack held in stream and reads its directory; the stream is not owned.
  bool OpenFromStream(TStream* stream);
  void CloseArchive();
  void GetEntry(int32_t index, TZLBEntry& entry);
  // Index of the entry with that file name (compared without case), or -1.
  int32_t FindFile(const std::string& fileName);
  // Writes entry index's uncompressed bytes to stream at its position.
  bool ExtractEntry(int32_t index, TStream& stream);
  // What a caller may size its target to before extracting entry index: its Size, but never
  // more than its packed bytes (as declared, and as far as the source holds them) can give. A
  // deflated entry that declares more raises "File (n) is corrupt" at once, as its extraction
  // does; a stored one is left to its extraction, which keeps the bytes it could copy.
  int32_t SizeToReserve(int32_t index);
  void ExtractToStream(TStream& stream, int32_t index);
  void DoProgress(TObject* sender);
  // CRC-32 of the stream's bytes but the last skip; the stream's position is kept.
  uint32_t StreamCRC(TStream& stream, int32_t skip);
  void BuildCRCTable();
  // A new temporary file name with the prefix "ZLB".
  virtual std::string GetTempFile();
  // Collects the file names under folder ("\"-separated) into list.
  virtual void ListFiles(const std::string& folder, TStrings& list);

  int32_t EntryCount() const { return static_cast<int32_t>(Entries.size()); }

  std::string ArchiveName;  // "_streaming" while open, empty when closed
  TStream* SourceStream = nullptr;
  TZLBHeader Header;
  // The directory as read at open; FindFile looks names up in an index made with it.
  std::vector<TZLBEntry> Entries;
  uint32_t CRCTable[256] = {};
  TZLBProgressKind ProgressKind = pkFinished;
  std::string ProgressMessage;
  int32_t ProgressTotal = 0;
  int32_t ProgressDone = 0;

  TFileCompressionLevel CompressionLevel = fcDefault;
  bool ExtractWithPath = false;
  bool CheckCRC = false;
  bool SavePaths = false;
  bool RecursePaths = false;
  TNotifyEvent OnArchiveOpened;
  TFileExtractedEvent OnStreamExtracted;
  TProgressEvent OnProgress;
  TReplaceFileEvent OnReplaceFile;
  TFileExtractedEvent OnFileExtracted;
  TErrorLogEvent OnErrorLogged;

 private:
  void ReadDirectory(TStream& stream);
  // Appends a directory entry and indexes its lower-cased folder and name.
  void AddEntry(const TZLBEntry& entry);

  // Lower-cased Path + Name of the entries, each to the first entry of that key in directory
  // order, so that a lookup does not walk and lower-case the whole directory.
  std::unordered_map<std::string, int32_t> EntryIndex_;
  void ExtractPieces(int32_t index, const TZLBEntry& entry, TStream& target);
  // The most bytes entry's packed bytes can give; 0 when the source cannot say.
  int64_t MostBytesOf(const TZLBEntry& entry);
};

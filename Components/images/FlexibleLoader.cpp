// The asset stream and the loader settings.
#include "Components/images/FlexibleLoader.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

// Turns an asset name into an open stream according to the global load mode, and keeps the single
// open pack with its optional read-ahead. A stream works from the copy of LoaderSettings it takes
// at construction, so a later mode change affects only streams made afterwards. Pack entries
// become memory streams, inflated either by the read-ahead worker or on the spot. OpenPackResource
// has to run before ReadPackAhead, and opening another pack discards the previous archive together
// with its read-ahead.
const char* const LoaderModeNames[4] = {"File", "Package", "Resource", "PackedResource"};

TLoaderStruct LoaderSettings;

namespace {

// The resource stream the open pack is read from; it lives as long as the archive.
std::unique_ptr<TResourceStream> gPackStream;
// The resource name of the open pack, and its read-ahead, which works for that archive only.
std::string gPackResourceName;
std::unique_ptr<TPackReadAhead> gReadAhead;
// Compared by address with a stream's archive, since an entry index means nothing in another pack.
const TZLBArchive* gReadAheadArchive = nullptr;

// Destroying the read-ahead joins its worker, so this can block until the entry being inflated is
// finished.
void DropReadAhead() {
  gReadAhead.reset();
  gReadAheadArchive = nullptr;
}

// Frees the settings' archive, then its stream, at program exit (declared after the stream, so
// it runs first).
struct TSettingsCleanup {
  ~TSettingsCleanup() {
    DropReadAhead();
    delete LoaderSettings.Archive;
    LoaderSettings.Archive = nullptr;
    gPackStream.reset();
  }
} gSettingsCleanup;

}  // namespace

std::string AssetResourceName(const std::string& fileName) {
  std::string name = ExtractFileName(fileName);
  // Later dots stay: "loader.v2.tga" becomes "loaderv2.tga", and a name without a dot is
  // unchanged.
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot, 1);
  return name;
}

TFlexibleStream::TFlexibleStream(const std::string& fileName) : Settings(LoaderSettings), FileName(fileName) {
  try {
    Open();
  } catch (...) {
    // Replaces whatever Open raised, so the specific texts thrown there do not reach the caller.
    throw Exception(Format("Couldn't open the file named %s", FileName));
  }
}

TFlexibleStream::~TFlexibleStream() = default;

void TFlexibleStream::Open() {
  switch (Settings.LoadMode) {
    case lmFile: Inner = std::make_unique<TFileStream>(FileName, fmOpenRead); break;
    case lmPackage:
    case lmPackedResource: {
      TZLBArchive* archive = Settings.Archive;
      if (!archive) throw Exception("No archive is currently open");
      const int32_t index = archive->FindFile(ExtractFileName(FileName));
      if (index < 0) return;  // the first access raises "Must open a stream"
      if (gReadAhead && archive == gReadAheadArchive) {
        // May wait for the worker to finish this entry; a null result falls through to the
        // extraction below.
        if (std::unique_ptr<TMemoryStream> ready = gReadAhead->Take(index)) {
          Inner = std::move(ready);
          break;
        }
      }
      auto memory = std::make_unique<TMemoryStream>();
      memory->SetSize(archive->SizeToReserve(index));
      archive->ExtractToStream(*memory, index);
      // Extraction leaves the position behind the bytes it wrote, so rewind for the first Read.
      memory->SetPosition(0);
      Inner = std::move(memory);
      break;
    }
    case lmResource:
      Inner = std::make_unique<TResourceStream>(Settings.Module, AssetResourceName(FileName), "flx");
      break;
    default: throw Exception("unknown load mode");
  }
}

TStream& TFlexibleStream::Opened() {
  if (!Inner) throw Exception("Must open a stream");
  return *Inner;
}

int32_t TFlexibleStream::Read(void* buffer, int32_t count) {
  const int32_t n = Opened().Read(buffer, count);
  // Logged after the read, so a read that raises leaves no line, while one returning 0 bytes does.
  LogFirstRead();
  return n;
}

void TFlexibleStream::LogFirstRead() {
  if (Settings.LogEnabled && !ReadLogged) {
    Log(5, FileName);
    ReadLogged = true;
  }
}

int32_t TFlexibleStream::Write(const void* buffer, int32_t count) { return Opened().Write(buffer, count); }

int32_t TFlexibleStream::Seek(int32_t offset, uint16_t origin) { return Opened().Seek(offset, origin); }

// Bytes handed out to be read in place are a read as far as the log is concerned.
const uint8_t* TFlexibleStream::BytesInMemory(int32_t& available) {
  available = 0;
  // Unlike Read, an unopened stream answers null with 0 available instead of raising.
  const uint8_t* bytes = Inner ? Inner->BytesInMemory(available) : nullptr;
  if (bytes != nullptr) LogFirstRead();
  return bytes;
}

void TFlexibleStream::SetLoadMode(TLoaderMode mode) {
  LoaderSettings.LoadMode = mode;
  // The bound keeps the index inside the four names; a mode beyond it is still stored, and opening
  // a stream then fails.
  if (LoaderSettings.LogEnabled && mode <= lmPackedResource) Log(1, LoaderModeNames[mode]);
}

void TFlexibleStream::OpenPackResource(const std::string& name) {
  const std::string resourceName = AssetResourceName(name);
  DropReadAhead();
  delete LoaderSettings.Archive;
  // Cleared at once, so that an exception while the new archive is created cannot leave a deleted
  // pointer for the exit cleanup to delete again.
  LoaderSettings.Archive = nullptr;
  gPackStream.reset();
  LoaderSettings.Archive = new TZLBArchive(nullptr);
  gPackStream = std::make_unique<TResourceStream>(LoaderSettings.Module, resourceName, "PCK");
  LoaderSettings.Archive->OpenFromStream(gPackStream.get());
  // Kept so that ReadPackAhead can open a second stream on the same resource.
  gPackResourceName = resourceName;
  if (LoaderSettings.LogEnabled) Log(3, name);
}

void TFlexibleStream::ReadPackAhead() {
  TZLBArchive* archive = LoaderSettings.Archive;
  if (!archive || !gPackStream || archive->ArchiveName.empty()) return;
  DropReadAhead();
  // The worker gets a stream of its own because sharing gPackStream would let two threads move one
  // read position.
  gReadAhead = std::make_unique<TPackReadAhead>(
      std::make_unique<TResourceStream>(LoaderSettings.Module, gPackResourceName, "PCK"), archive->EntryCount(),
      archive->CheckCRC);
  gReadAheadArchive = archive;
}

// Null when none is running; the pointer stays owned here and dies with the next OpenPackResource
// or restarted read-ahead.
TPackReadAhead* TFlexibleStream::PackReadAhead() { return gReadAhead.get(); }

void TFlexibleStream::Log(uint8_t kind, const std::string& text) {
  // Uses the current global target, not a stream's copy; without a target, or for an unlisted
  // kind, nothing is added.
  TStrings* target = LoaderSettings.LogTarget;
  if (!target) return;
  switch (kind) {
    case 0: target->Add(text); break;
    case 1: target->Add(Format("Mode : %s", text)); break;
    case 2: target->Add(Format("Path : %s", text)); break;
    case 3: target->Add(Format("Archive : %s", text)); break;
    case 5: target->Add(Format("Read : %s", text)); break;
    default: break;
  }
}

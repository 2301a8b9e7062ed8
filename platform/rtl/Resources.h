// Resources of the program file: blocks embedded into the executable at link time under a
// type and a name (cmake: bf_embed_resources), and TResourceStream, which reads one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/Streams.h"

// Module handles are 32-bit values; 0 is the program itself.
using THandle = uint32_t;

// One embedded block, as the generated registration lists it.
struct TEmbeddedResource {
  const char* Type;
  const char* Name;
  const uint8_t* Begin;
  const uint8_t* End;
};

// Made by the generated code of bf_embed_resources: adds a table of blocks to the program's
// resources for the object's lifetime.
class TResourceTableRegistration {
 public:
  TResourceTableRegistration(const TEmbeddedResource* table, size_t count);
  ~TResourceTableRegistration();
  TResourceTableRegistration(const TResourceTableRegistration&) = delete;
  TResourceTableRegistration& operator=(const TResourceTableRegistration&) = delete;

 private:
  const TEmbeddedResource* table_;
};

// The resource of the module with that type and name, both compared without case; null when
// there is none.
const TEmbeddedResource* FindResource(THandle module, const std::string& name, const std::string& type);

// A read-only stream over a resource; a missing one raises EResNotFound ("Resource %s not found").
class TResourceStream : public TCustomMemoryStream {
 public:
  TResourceStream(THandle instance, const std::string& resName, const std::string& resType);

  // Resources are read-only: raises EStreamError.
  int32_t Write(const void* buffer, int32_t count) override;
};

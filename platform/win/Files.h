// Temporary files in the Windows kernel's form: the temporary folder and a new unique file
// name in it.
#pragma once

#include <cstdint>
#include <string>

// The temporary folder ($TMPDIR or /tmp) with a trailing separator.
std::string GetTempPathA();
// Creates a new empty file "<path><prefix>XXXXXX" and returns its name; with a non-zero unique
// number the name is formed from it and nothing is created. Raises EFCreateError on failure.
std::string GetTempFileNameA(const std::string& path, const std::string& prefix, uint32_t unique);

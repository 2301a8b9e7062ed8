# Writes the GL enumerants of the system's GL/gl.h and GL/glext.h as C++ constants, so the
# renderer can name them without including headers that declare the GL functions (its own
# function variables bear those names).
#   cmake -DHEADERS="<gl.h>;<glext.h>" -DOUTPUT=<file to write> -P GlConstants.cmake
# Each line is `inline constexpr unsigned GL_NAME = 0x...;`; values beyond 32 bits are left out.
cmake_minimum_required(VERSION 3.25)
set(lines "")
foreach(header IN LISTS HEADERS)
  file(STRINGS "${header}" defines REGEX "^#define GL_[A-Za-z0-9_]+[ \t]+(0x[0-9A-Fa-f]+|[0-9]+)[ \t]*$")
  foreach(define IN LISTS defines)
    if(define MATCHES "^#define (GL_[A-Za-z0-9_]+)[ \t]+(0x[0-9A-Fa-f]+|[0-9]+)")
      set(name "${CMAKE_MATCH_1}")
      set(value "${CMAKE_MATCH_2}")
      string(LENGTH "${value}" length)
      # Version and extension markers are 1s, not enumerants; 64-bit values do not fit.
      if(name MATCHES "^GL_VERSION_[0-9_]+$|^GL_(ARB|EXT|NV|SGIS|IBM|ATI|APPLE|MESA|KHR|AMD|OES|INTEL|SGIX|SUN|HP|IMG|3DFX|GREMEDY|OML|PGI|REND|S3|SGI|WIN|INGR|MESAX|OVR|NVX)_[A-Za-z0-9_]+$"
         AND value STREQUAL "1")
        continue()
      endif()
      if(value MATCHES "^0x" AND length GREATER 10)
        continue()
      endif()
      if(NOT DEFINED seen_${name})
        set(seen_${name} 1)
        string(APPEND lines "inline constexpr unsigned ${name} = ${value}u;\n")
      endif()
    endif()
  endforeach()
endforeach()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${lines}" @ONLY)

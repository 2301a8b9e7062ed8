# Writes the table of GL entry points and where each comes from (a GL version or an
# extension), read from the system's GL/glext.h, for the window layer's wglGetProcAddress.
#   cmake -DGLEXT=<path of glext.h> -DOUTPUT=<table to write> -P GlFunctionTable.cmake
# Each line of the table is {"glName", "GL_VERSION_1_3"} or {"glName", "GL_ARB_multitexture"}.
file(READ "${GLEXT}" text)
# Semicolons and brackets would split or join list elements below.
string(REPLACE ";" "" text "${text}")
string(REPLACE "[" "" text "${text}")
string(REPLACE "]" "" text "${text}")
string(REGEX MATCHALL "#ifndef GL_[A-Za-z0-9_]+\n#define GL_[A-Za-z0-9_]+ 1\n|APIENTRY gl[A-Za-z0-9_]+ "
       tokens "${text}")
set(section "")
set(lines "")
foreach(token IN LISTS tokens)
  if(token MATCHES "^#ifndef (GL_[A-Za-z0-9_]+)\n#define ([A-Za-z0-9_]+) 1")
    if(CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
      set(section "${CMAKE_MATCH_1}")
    endif()
  elseif(token MATCHES "^APIENTRY (gl[A-Za-z0-9_]+) " AND section)
    string(APPEND lines "{\"${CMAKE_MATCH_1}\", \"${section}\"},\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${lines}" @ONLY)

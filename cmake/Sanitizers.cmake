# ASan + UBSan for the whole build when BF_SANITIZE is on. UBSan stops at the first report so a
# test run fails instead of printing and going on.
if(BF_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BF_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "BF_FUZZ needs clang (libFuzzer)")
endif()
# In a fuzzing build every library is instrumented for coverage, so the fuzz targets are guided
# by the readers they drive and not only by their own file.
if(BF_FUZZ)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize=fuzzer-no-link>)
endif()

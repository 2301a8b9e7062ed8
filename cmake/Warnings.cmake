# Warnings for the project's own targets; third-party code keeps its own settings.
function(bf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(BF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

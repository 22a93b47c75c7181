# Fails if the shared library needs the shared LLVM or the terminal database
# (or, with -DPRIVATE_RUNTIME=ON, the shared C++ runtime): it carries what it
# uses of them, and loading them costs every process that loads the library
# more than an empty translation takes.
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
foreach(entry IN LISTS needed)
  if(entry MATCHES "libLLVM|libtinfo|libz3|libxml2|libedit|libffi" OR (PRIVATE_RUNTIME AND entry MATCHES "libstdc"))
    message(FATAL_ERROR "${LIBRARY} needs ${entry}; all it needs: ${needed}")
  endif()
endforeach()

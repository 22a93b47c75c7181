# Fails if the shared library needs the shared LLVM or the terminal database:
# it carries the LLVM parts it uses, and loading either costs every process
# that loads the library more than an empty translation takes.
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
foreach(entry IN LISTS needed)
  if(entry MATCHES "libLLVM|libtinfo|libz3|libxml2|libedit|libffi")
    message(FATAL_ERROR "${LIBRARY} needs ${entry}; all it needs: ${needed}")
  endif()
endforeach()

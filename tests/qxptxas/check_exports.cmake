# Fails unless the library's dynamic symbol table defines exactly the C API.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(exported)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(APPEND exported ${name})
endforeach()
list(SORT exported)
set(expected PtxCreateDriver PtxDestroyDriver PtxGetDiagMessage PtxGetTranslatedText
  PtxGetTranslatedTextSize PtxSetLogLevel PtxTranslateFile PtxTranslateText
  PtxWriteTranslatedText ptx2LLVMIR)
list(SORT expected)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "exported: ${exported}\nexpected: ${expected}")
endif()

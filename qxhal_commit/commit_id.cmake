# Writes commit_id.h with the source tree's HEAD, or forty zeros outside a
# git checkout.  The file is replaced only when the id changed, so an
# unchanged tree rebuilds nothing.
execute_process(
  COMMAND git -C "${SOURCE_DIR}" rev-parse HEAD
  OUTPUT_VARIABLE commit_id
  RESULT_VARIABLE result
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET)
if(NOT result EQUAL 0 OR NOT commit_id MATCHES "^[0-9a-f]+$")
  set(commit_id "")
endif()
string(LENGTH "${commit_id}" length)
if(NOT length EQUAL 40)
  set(commit_id "0000000000000000000000000000000000000000")
endif()
file(WRITE "${OUTPUT}.tmp"
  "/* Generated at build time; do not edit. */\n"
  "#define QXHAL_BUILD_COMMIT_ID \"${commit_id}\"\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")

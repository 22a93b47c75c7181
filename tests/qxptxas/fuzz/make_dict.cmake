# Writes the fuzzer's dictionary of PTX words: every literal the scanner
# matches as a whole token (opcodes, directives, types, modifiers) and every
# special register the parser knows, so the dictionary follows the grammar.
#   cmake -DSCANNER=<ptx.l> -DPARSER=<ptx_parser.cc> -DOUTPUT=<file> -P make_dict.cmake
file(STRINGS ${SCANNER} rules REGEX "^\"[^\"]+\"[ \t]")
file(STRINGS ${PARSER} registers REGEX "^ *{\"%[a-z_0-9]+\", PTXOperand::")
set(words)
foreach(line IN LISTS rules registers)
  string(REGEX MATCH "\"[^\"]+\"" word "${line}")
  list(APPEND words "${word}")
endforeach()
list(REMOVE_DUPLICATES words)
list(LENGTH words count)
if(count LESS 100)
  message(FATAL_ERROR "only ${count} words found in ${SCANNER} and ${PARSER}")
endif()
list(JOIN words "\n" text)
file(WRITE ${OUTPUT}.tmp "${text}\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})

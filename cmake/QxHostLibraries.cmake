# Host libraries that come without a CMake or pkg-config description:
# libiberty (static, headers under libiberty/) and the compiler's own
# libbacktrace.  Each is looked for where the system and the compiler keep
# libraries; a missing one stops the configuration with what to install.

find_library(QX_LIBIBERTY_LIBRARY NAMES libiberty.a iberty)
find_path(QX_LIBIBERTY_INCLUDE_DIR demangle.h PATH_SUFFIXES libiberty)
if(NOT QX_LIBIBERTY_LIBRARY OR NOT QX_LIBIBERTY_INCLUDE_DIR)
  message(FATAL_ERROR "libiberty (libiberty.a and libiberty/demangle.h) was not found; "
    "install the libiberty development package (scripts/install-deps.sh)")
endif()

# libbacktrace is built with the compiler and sits in its library directory.
find_library(QX_BACKTRACE_LIBRARY NAMES libbacktrace.a
  HINTS ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_C_IMPLICIT_LINK_DIRECTORIES})
if(NOT QX_BACKTRACE_LIBRARY)
  message(FATAL_ERROR "libbacktrace.a was not found in the compiler's library directories "
    "(${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES}); install the compiler's development package")
endif()

# Its header sits in the compiler's private include directory, which only
# that compiler searches; another compiler (a fuzzing build) looks there
# last, after its own headers.
include(CheckIncludeFileCXX)
check_include_file_cxx(backtrace.h QX_COMPILER_HAS_BACKTRACE_H)
set(QX_BACKTRACE_COMPILE_OPTIONS "")
if(NOT QX_COMPILER_HAS_BACKTRACE_H)
  get_filename_component(_qx_backtrace_dir "${QX_BACKTRACE_LIBRARY}" DIRECTORY)
  find_path(QX_BACKTRACE_INCLUDE_DIR backtrace.h HINTS "${_qx_backtrace_dir}/include" NO_DEFAULT_PATH)
  if(NOT QX_BACKTRACE_INCLUDE_DIR)
    message(FATAL_ERROR "backtrace.h was not found beside ${QX_BACKTRACE_LIBRARY}")
  endif()
  set(QX_BACKTRACE_COMPILE_OPTIONS "SHELL:-idirafter ${QX_BACKTRACE_INCLUDE_DIR}")
endif()

# The LLVM the project installs (the one the PTX assembler is built with):
# its tool directory is where the code-object tools look for llvm-objdump
# and the offload bundler when no other directory is given.
find_program(QX_LLVM_CONFIG NAMES llvm-config-14 llvm-config)
if(NOT QX_LLVM_CONFIG)
  message(FATAL_ERROR "llvm-config was not found; install LLVM 14 (scripts/install-deps.sh)")
endif()
execute_process(COMMAND ${QX_LLVM_CONFIG} --bindir OUTPUT_VARIABLE QX_LLVM_BINDIR
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# Test helpers shared by every component.
find_package(GTest REQUIRED)
include(GoogleTest)

# qx_add_gtest(<name> SOURCES <files...> [LIBS <libs...>] [ENV <VAR=value...>])
# Builds one GoogleTest executable and registers each of its tests with ctest
# as <name>.<suite>.<test>, so `ctest -R <name>` selects one program.
function(qx_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Test programs carry their components' whole debug information; kept
  # compressed they take a quarter of the disk.
  target_link_options(${name} PRIVATE -Wl,--compress-debug-sections=zlib)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${T_ENV}")
endfunction()

# qx_add_fuzz_target(<name> SOURCES <files...> [LIBS <libs...>] CORPUS <dir>)
# With QX_FUZZ (clang) this is a libFuzzer binary.  Otherwise the same entry
# point is linked with a replay driver and the corpus is run as a ctest case,
# so every saved input stays a regression test.
function(qx_add_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  # Each harness links the whole of its component: its debug information
  # goes compressed, and under the sanitizers (whose check data makes
  # millions of relative relocations) those are packed.
  target_link_options(${name} PRIVATE -Wl,--compress-debug-sections=zlib)
  if(QX_SANITIZE OR QX_FUZZ)
    target_link_options(${name} PRIVATE LINKER:-z,pack-relative-relocs)
  endif()
  if(QX_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay.cc)
    add_test(NAME ${name}.corpus COMMAND ${name} ${F_CORPUS})
  endif()
endfunction()

# qx_macro_prefix_map(<var> <dir> <replacement>)
# Sets <var> to the -fmacro-prefix-map options that turn <dir>/ into
# <replacement> in __FILE__, for <dir> spelled absolutely and relative to
# the build directory: a compiler cache with a base directory compiles
# sources by their relative paths.
function(qx_macro_prefix_map var dir replacement)
  set(options -fmacro-prefix-map=${dir}/=${replacement})
  file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${dir})
  string(REGEX REPLACE "/+$" "" rel "${rel}")
  if(rel AND NOT IS_ABSOLUTE "${rel}")
    list(APPEND options -fmacro-prefix-map=${rel}/=${replacement})
  endif()
  set(${var} ${options} PARENT_SCOPE)
endfunction()

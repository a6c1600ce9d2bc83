# Shared compile settings and the helpers that each folder's CMakeLists uses.

add_library(tarnwell_options INTERFACE)
target_compile_options(tarnwell_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  $<$<CXX_COMPILER_ID:GNU>:-Wno-deprecated-enum-enum-conversion>
  # Each function of an optimised build in a section of its own, so that the
  # player's link can place the functions its start runs together
  # (apps/player).
  $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-ffunction-sections>)
target_compile_definitions(tarnwell_options INTERFACE
  QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)

if(TARNWELL_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Qt is built without UBSan's vptr metadata; the check only gives false alarms there.
  list(APPEND _san -fno-sanitize=vptr)
  target_compile_options(tarnwell_options INTERFACE ${_san})
  target_link_options(tarnwell_options INTERFACE ${_san})
endif()

if(TARNWELL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TARNWELL_FUZZ needs clang")
  endif()
  # Library code carries coverage counters so the fuzzers can steer; tests simply ignore them.
  target_compile_options(tarnwell_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# tarnwell_pixel_loops(source...)
# Sources (of the current folder) holding functions that fuzz/coverage-ignore.txt
# leaves without coverage tracing in fuzz builds: per-pixel loops that gave the
# fuzzers nothing to steer by and cost more traced than run. Only these files
# take the option, so the rest of the build keeps its flags.
function(tarnwell_pixel_loops)
  if(TARNWELL_FUZZ)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS
      "-fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage-ignore.txt")
  endif()
endfunction()

# tarnwell_module(NAME [DEPS dep...])
# Builds the sources of the current folder (recursively) into the static library
# tarnwell_NAME. DEPS are the folders below it that it may use (see
# scripts/check-includes, which holds the same arrows for the includes); a
# folder never uses one above it. Every library shares one precompiled header,
# built with the shared Qt modules' definitions.
function(tarnwell_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE _cpp CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # The lazy/ sources are a module of their own (tarnwell_lazy_module).
  list(FILTER _src EXCLUDE REGEX "/lazy/")
  list(FILTER _cpp EXCLUDE REGEX "/lazy/")
  if(NOT _cpp)
    # Headers only, so far.
    add_library(tarnwell_${name} INTERFACE ${_src})
    target_include_directories(tarnwell_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tarnwell_${name} INTERFACE tarnwell_options ${M_DEPS})
    return()
  endif()
  add_library(tarnwell_${name} STATIC ${_src})
  target_include_directories(tarnwell_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tarnwell_${name} PUBLIC tarnwell_options ${M_DEPS})
  target_precompile_headers(tarnwell_${name} REUSE_FROM tarnwell_pch)
endfunction()

# tarnwell_lazy_module(NAME FOR folder [LIBS lib...])
# Builds the current folder's (FOR's) lazy/ sources into libtarnwell_NAME.so, a module
# the folder's library loads when first needed (platform/LazyLibrary): the
# libraries it links (LIBS: Qt's printing or network library) are then not
# loaded with the program. The module uses only those libraries and the
# folder's headers that need no code of ours (abstract interfaces, inline
# helpers): it is loaded on its own, and the program exports nothing to it.
# Modules go to the build's modules/ folder, where a development build finds
# them; an installed program looks beside itself first.
set(TARNWELL_MODULE_DIR ${PROJECT_BINARY_DIR}/modules)
function(tarnwell_lazy_module name)
  cmake_parse_arguments(M "" "FOR" "LIBS" ${ARGN})
  file(GLOB_RECURSE _lazy CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lazy/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/lazy/*.h)
  add_library(tarnwell_${name}_module MODULE ${_lazy})
  set_target_properties(tarnwell_${name}_module PROPERTIES OUTPUT_NAME tarnwell_${name}
    LIBRARY_OUTPUT_DIRECTORY ${TARNWELL_MODULE_DIR} AUTOMOC ON)
  target_include_directories(tarnwell_${name}_module PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tarnwell_${name}_module PRIVATE tarnwell_options ${M_LIBS})
  # Its own names bound inside it; anything it would need from the program
  # is an error at link time (the sanitizers' runtime lives in the program).
  # Only the libraries it uses are loaded with it: tarnwell_options brings
  # every shared Qt module, which a module (the network one) need not load.
  target_link_options(tarnwell_${name}_module PRIVATE "LINKER:-Bsymbolic" "LINKER:--as-needed"
    $<$<NOT:$<BOOL:${TARNWELL_SANITIZE}>>:LINKER:--no-undefined>)
  # Built with the folder's library, so every program using it has it.
  add_dependencies(tarnwell_${M_FOR} tarnwell_${name}_module)
endfunction()

# tarnwell_test(NAME [PLAYER] [SHARDS n] [DEPS dep...])
# One GoogleTest executable from the .cpp files of the current folder; its main
# makes a QApplication (offscreen in test runs) before running the tests.
# PLAYER: the tests play documents with real object kinds, which the player's
# composition root registers before the first test.
# SHARDS: the program runs as n ctest tests (NAME_1 ... NAME_n), each a share
# of its tests, so a long program runs in parallel and within ctest's time-out.
function(tarnwell_test name)
  cmake_parse_arguments(T "PLAYER" "SHARDS" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(T_PLAYER)
    list(APPEND _src ${PROJECT_SOURCE_DIR}/tests/support/PlayerEnvironment.cpp)
    list(APPEND T_DEPS tarnwell_player)
  endif()
  add_executable(test_${name} ${_src})
  target_link_libraries(test_${name} PRIVATE tarnwell_test_support ${T_DEPS})
  # Qt Test defines a per-folder macro, so each test program has its own header.
  target_precompile_headers(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/pch/pch.h <gtest/gtest.h>)
  set(_env "TARNWELL_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;TARNWELL_DATA=${PROJECT_SOURCE_DIR}/data")
  if(T_SHARDS)
    math(EXPR _last "${T_SHARDS} - 1")
    foreach(_i RANGE ${_last})
      math(EXPR _n "${_i} + 1")
      add_test(NAME ${name}_${_n} COMMAND test_${name})
      set_tests_properties(${name}_${_n} PROPERTIES
        ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${_i}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND test_${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
  endif()
endfunction()

# tarnwell_fuzzer(NAME SOURCE DEPS dep...)
function(tarnwell_fuzzer name)
  cmake_parse_arguments(F "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} fuzz_${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE tarnwell_options ${F_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()

if(CCACHE_PROGRAM AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(tarnwell_options INTERFACE -Xclang -fno-pch-timestamp)
endif()

# Every library sees the same Qt modules so that one precompiled header serves
# all; the include check keeps utils to Qt Core. Qt Network is the player's
# network module's alone (src/player/lazy); Qt PrintSupport only platform's
# printing module links (src/platform/lazy, reached through platform/PagePrinter.h).
target_link_libraries(tarnwell_options INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets)

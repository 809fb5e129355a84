# tevora_library(<name> [DEPS <targets>...] [PUBLIC_DEPS <targets>...])
# Builds every .cpp/.c below the calling folder into one static library. The
# include root is the source tree, so headers are named "platform/os/cp932.h".
function(tevora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS})
  endif()
endfunction()

# The tests' environment comes from a wrapper script, written once here, not
# from the ENVIRONMENT property: the discovered tests' properties are written
# out with a list's entries as separate words, so only its first would arrive.
# The paths stand in single quotes in the script; a quote in one is closed,
# escaped and opened again.
set(TEVORA_TEST_WRAPPER ${CMAKE_BINARY_DIR}/tests/run_in_test_environment.sh)
string(REPLACE "'" "'\\''" TEVORA_DATA_DIR_QUOTED "${TEVORA_DATA_DIR}")
string(REPLACE "'" "'\\''" TEVORA_TEST_SHADER_CACHE_QUOTED "${CMAKE_BINARY_DIR}/tests/shader-cache")
configure_file(${PROJECT_SOURCE_DIR}/cmake/test_environment.sh.in ${TEVORA_TEST_WRAPPER} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

# tevora_test(<name> LABEL <unit|gl|gui> SOURCES <files>... [LIBS <targets>...] [GUI_MAIN | OWN_MAIN] [SERIAL])
# One GoogleTest executable; each test becomes a CTest test with the label.
# GUI_MAIN runs the tests inside a QApplication (widget tests); OWN_MAIN leaves
# main() to the sources. SERIAL runs its tests with no other test beside them,
# for tests of a real display and window manager whose timing a machine full
# of other tests upsets.
function(tevora_test name)
  cmake_parse_arguments(ARG "OWN_MAIN;GUI_MAIN;SERIAL" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tevora_test_support GTest::gtest GTest::gmock)
  if(ARG_GUI_MAIN)
    target_link_libraries(${name} PRIVATE tevora_test_gui_main)
  elseif(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           CROSSCOMPILING_EMULATOR ${TEVORA_TEST_WRAPPER})
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL} RUN_SERIAL ${serial}
    DISCOVERY_TIMEOUT 60)
endfunction()

# tevora_fuzz_target(<name> SOURCES <files>... [LIBS <targets>...] [SEEDS <folders>...]
#                    [MALLOC_LIMIT_MB <n>])
# A libFuzzer program in build/fuzz, built with ASan and UBSan when TEVORA_FUZZ is
# on under clang (else nothing). The seed folders are listed in
# build/fuzz/<name>.seeds for scripts/fuzz.sh. MALLOC_LIMIT_MB replaces the
# script's largest single allocation (64 times the largest seed, at most
# 512 MiB) for a reader whose own limits allow more from a small file, as a
# picture decoder's do; it goes to build/fuzz/<name>.malloc_limit_mb.
function(tevora_fuzz_target name)
  cmake_parse_arguments(ARG "" "MALLOC_LIMIT_MB" "SOURCES;LIBS;SEEDS" ${ARGN})
  if(NOT (TEVORA_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  string(REPLACE ";" "\n" seeds "${ARG_SEEDS}")
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.seeds "${seeds}\n")
  if(ARG_MALLOC_LIMIT_MB)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.malloc_limit_mb "${ARG_MALLOC_LIMIT_MB}\n")
  else()
    file(REMOVE ${CMAKE_BINARY_DIR}/fuzz/${name}.malloc_limit_mb)
  endif()
endfunction()

# Shared compile options as interface targets; every target links them PRIVATE.

add_library(pelorn_warnings INTERFACE)
add_library(pelorn::warnings ALIAS pelorn_warnings)
target_compile_options(pelorn_warnings INTERFACE
  -Wall        # the usual suspects
  -Wextra      # unused parameters, sign comparisons, missing initialisers
)

# Results of the kernel and the service must be the same on every machine:
# no fused multiply-add contraction, no fast-math.
add_library(pelorn_exact_fp INTERFACE)
add_library(pelorn::exact_fp ALIAS pelorn_exact_fp)
target_compile_options(pelorn_exact_fp INTERFACE -ffp-contract=off -fno-fast-math)

# float-cast-overflow is not part of "undefined": a number read from a
# text and cast to an integer is where outside input meets it.
if(PELORN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# Shared libraries: only what is marked exported leaves the library.
function(pelorn_hidden_library target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN YES)
endfunction()

# A library of the program folder that holds state of the whole process:
# built there directly, so that the program, the libraries beside it and
# every test program of the build load that one file; it finds the
# libraries it needs beside itself.
function(pelorn_program_folder_library target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PELORN_PROGRAM_DIR}
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
endfunction()

# Copies a built target into the program folder after each build.
function(pelorn_install_to_program_folder target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${PELORN_PROGRAM_DIR}/
    VERBATIM)
  get_target_property(_soversion ${target} SOVERSION)
  if(_soversion)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE_NAME:${target}> ${PELORN_PROGRAM_DIR}/$<TARGET_SONAME_FILE_NAME:${target}>
      COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_SONAME_FILE_NAME:${target}> ${PELORN_PROGRAM_DIR}/$<TARGET_LINKER_FILE_NAME:${target}>
      VERBATIM)
  endif()
endfunction()

# Entry point of the test programs (sets PELORN_PROGRAM_DIR and the
# offscreen Qt platform unless the environment already has them).
add_library(pelorn_test_main STATIC ${PROJECT_SOURCE_DIR}/platform/testing/test_main.cpp)
add_library(pelorn::test_main ALIAS pelorn_test_main)
target_link_libraries(pelorn_test_main PUBLIC GTest::gtest)
target_compile_definitions(pelorn_test_main PRIVATE PELORN_TEST_PROGRAM_DIR="${PELORN_PROGRAM_DIR}")

# A GoogleTest program beside its code: pelorn_add_gtest(name SOURCES ... LIBS ...)
function(pelorn_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} pelorn::test_main GTest::gtest GTest::gmock pelorn::warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

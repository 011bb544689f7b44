# The sanitizer build: -DVOLE_SANITIZE=address,undefined builds everything
# (layer, harness, shell, suite, our own tests and tools) with those
# sanitizers, so that every CTest test and every suite program runs under
# them, also those added later: nothing but this file knows of them.
#
# Every executable gets the run options of sanitizer_options.c compiled
# in, so that a program behaves the same whoever starts it (CTest, the
# shell, a test that hands its children an environment of its own); the
# sanitizers' own variables (ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS)
# still override single options (log_path=stderr shows reports at once).
# Reports go to files in <build>/sanitizer-reports/, named after the
# program and its process id, since many tests capture their children's
# standard error themselves; the test sanitizer_reports, which CTest runs
# after every other test, shows them, removes them and fails when there
# was one.

set(VOLE_SANITIZE "" CACHE STRING "Sanitizers of the whole build, as -fsanitize takes them (address,undefined)")
# The leak checker stops a program's threads by tracing them, which qemu's
# user-mode emulator cannot do; where the kernel hands 32-bit programs to
# it (.ci/i386-emulation registers it so), leaks are not checked.
set(leaks_default ON)
if(EXISTS /proc/sys/fs/binfmt_misc/qemu-i386)
  file(STRINGS /proc/sys/fs/binfmt_misc/qemu-i386 emulator_state LIMIT_COUNT 1)
  if(emulator_state STREQUAL "enabled")
    set(leaks_default OFF)
  endif()
endif()
option(VOLE_SANITIZE_LEAKS "Check for leaks at every exit of a sanitizer build and in the fuzz runs" ${leaks_default})

if(VOLE_SANITIZE)
  set(VOLE_SANITIZER_REPORTS ${CMAKE_BINARY_DIR}/sanitizer-reports)
  file(MAKE_DIRECTORY ${VOLE_SANITIZER_REPORTS})
  add_compile_options(-fsanitize=${VOLE_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${VOLE_SANITIZE})
  # g++ 12 warns wrongly about uninitialised members in the library's own
  # std::function once the sanitizers' checks are in the code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized>)
  endif()

  add_library(vole_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.c)
  target_compile_definitions(vole_sanitizer_options PRIVATE
    VOLE_SANITIZER_REPORTS="${VOLE_SANITIZER_REPORTS}"
    VOLE_LEAKS_KEPT="${CMAKE_CURRENT_LIST_DIR}/leaks_kept.supp"
    VOLE_DETECT_LEAKS="$<IF:$<BOOL:${VOLE_SANITIZE_LEAKS}>,1,0>")
  # Executables only: the runtimes read the options from the program.
  link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:vole_sanitizer_options>)

  # Every test of every directory, once all directories are read.
  function(vole_tests_below directory result)
    get_property(tests DIRECTORY ${directory} PROPERTY TESTS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
      vole_tests_below(${subdirectory} more)
      list(APPEND tests ${more})
    endforeach()
    set(${result} ${tests} PARENT_SCOPE)
  endfunction()

  function(vole_sanitizer_check)
    vole_tests_below(${CMAKE_SOURCE_DIR} tests)
    add_test(NAME sanitizer_reports
             COMMAND ${CMAKE_COMMAND} -DREPORTS=${VOLE_SANITIZER_REPORTS}
                     -P ${CMAKE_SOURCE_DIR}/cmake/check_sanitizer_reports.cmake)
    set_tests_properties(sanitizer_reports PROPERTIES DEPENDS "${tests}")
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vole_sanitizer_check)
endif()

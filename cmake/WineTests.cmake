# Tests of a Windows cross build: GoogleTest built from Debian's sources by the cross
# compiler, and every test program run under wine in a wine prefix of the build's own: the
# 32-bit loader and a 32-bit prefix for the i686 build, wine64 for the x86_64 one.
set(KORVANTEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${KORVANTEL_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KORVANTEL_GOOGLETEST_SOURCE}: "
                      "install the Debian package googletest")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its targets come with the names GTest::gtest and GTest::gtest_main, as the host package has.
add_subdirectory(${KORVANTEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  find_program(KORVANTEL_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
  set(KORVANTEL_WINE_ARCH win64)
else()
  find_program(KORVANTEL_WINE NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
  set(KORVANTEL_WINE_ARCH win32)
endif()
find_program(KORVANTEL_WINESERVER wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
set(KORVANTEL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
# The test programs are listed when CTest runs, under wine, not while they are built.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The prefix is set up while building, so that CTest's listing of the test programs, which
# allows each a few seconds, never waits for it. A machine whose kernel runs no 32-bit code
# cannot start the 32-bit loader: there the tests are built, and cannot be run.
execute_process(COMMAND ${KORVANTEL_WINE} --version RESULT_VARIABLE wine_status
                OUTPUT_QUIET ERROR_QUIET)
if(wine_status EQUAL 0)
  add_custom_command(OUTPUT ${KORVANTEL_WINE_PREFIX}/system.reg
                     COMMAND ${CMAKE_BINARY_DIR}/wine-run wineboot
                     COMMENT "Setting up the wine prefix ${KORVANTEL_WINE_PREFIX}")
  add_custom_target(wine_prefix ALL DEPENDS ${KORVANTEL_WINE_PREFIX}/system.reg)
else()
  message(STATUS "${KORVANTEL_WINE} cannot run on this machine: the tests are built, not run")
endif()

# The product: 32-bit Windows, cross-built with mingw-w64.
set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
# Doubles in SSE2 registers, as on every other build: x87 arithmetic keeps extra bits, so dates
# and DOS time words could differ from the host's in their last bits. Every 32-bit Windows that
# runs current software has SSE2; the stack is realigned where Windows hands over only 4 bytes.
# -O2 rather than -O3: gcc 12 raises false -Wrestrict warnings inside std::string at -O3
# (GCC bug 105329), which would fail the test programs.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
# The static run-time libraries bring debug sections along; the product goes without them.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

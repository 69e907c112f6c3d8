# The product's sources for 64-bit Windows: the twin whose tests run under wine64 on a machine
# whose kernel runs no 32-bit code.
set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)

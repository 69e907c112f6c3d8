# The packaging tools (packaging/tools) that the build runs: this build's own when it builds for
# the machine it runs on, a host build's when it cross-builds.
if(CMAKE_CROSSCOMPILING)
  set(KORVANTEL_HOST_PACKAGING_TOOLS "" CACHE PATH "packaging/tools of a host build")
  if(NOT KORVANTEL_HOST_PACKAGING_TOOLS)
    message(FATAL_ERROR "A cross build runs a host build's packaging tools: pass "
                        "-DKORVANTEL_HOST_PACKAGING_TOOLS=build/host/packaging/tools "
                        "(after 'cmake --build --preset host')")
  endif()
endif()

# Sets `variable` to the command that runs the packaging tool `tool`.
function(korvantel_packaging_tool variable tool)
  if(CMAKE_CROSSCOMPILING)
    set(${variable} ${KORVANTEL_HOST_PACKAGING_TOOLS}/${tool} PARENT_SCOPE)
  else()
    set(${variable} ${tool} PARENT_SCOPE)
  endif()
endfunction()

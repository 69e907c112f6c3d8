# korvantel_package_launcher(TARGET [ICON FILE] [VERSION 1.2.3.4] [PRODUCT_NAME TEXT]
#                            [COMPANY TEXT] [DESCRIPTION TEXT] [COPYRIGHT TEXT])
# Makes the Windows launcher executable TARGET a packager's product: its icon "MAINICON", its
# manifest and its version information, through the resource script that the packaging tool
# write_resource_script writes after it has checked the choices. A choice left empty is the
# project's own.
function(korvantel_package_launcher target)
  cmake_parse_arguments(PARSE_ARGV 1 arg ""
    "ICON;VERSION;PRODUCT_NAME;COMPANY;DESCRIPTION;COPYRIGHT"
    "")
  if(NOT arg_ICON)
    set(arg_ICON ${PROJECT_SOURCE_DIR}/resources/windows/korvantel.ico)
  endif()
  if(NOT arg_VERSION)
    set(arg_VERSION ${PROJECT_VERSION_MAJOR})
    foreach(part MINOR PATCH TWEAK)
      if(PROJECT_VERSION_${part} STREQUAL "")
        string(APPEND arg_VERSION .0)
      else()
        string(APPEND arg_VERSION .${PROJECT_VERSION_${part}})
      endif()
    endforeach()
  endif()
  if(NOT arg_PRODUCT_NAME)
    set(arg_PRODUCT_NAME korvantel)
  endif()
  if(NOT arg_DESCRIPTION)
    set(arg_DESCRIPTION "korvantel launcher")
  endif()

  # The script is written here and compiled into the target wherever that is defined: a
  # target of this folder makes it, so that the build knows its command.
  korvantel_packaging_tool(write_resource_script write_resource_script)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set(manifest ${PROJECT_SOURCE_DIR}/resources/windows/korvantel-launcher.manifest)
  add_custom_command(
    OUTPUT ${script}
    COMMAND ${write_resource_script} ${script} "icon=${arg_ICON}" "manifest=${manifest}"
            "version=${arg_VERSION}" "product=${arg_PRODUCT_NAME}" "company=${arg_COMPANY}"
            "description=${arg_DESCRIPTION}" "copyright=${arg_COPYRIGHT}"
            "file=${target}${CMAKE_EXECUTABLE_SUFFIX}"
    DEPENDS ${write_resource_script} ${arg_ICON} ${manifest}
    COMMENT "Writing the resources of ${target}"
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS ${script})
  add_dependencies(${target} ${target}_resources)
  target_sources(${target} PRIVATE ${script})
endfunction()

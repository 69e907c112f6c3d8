# korvantel_package_launcher(TARGET [ICON FILE] [VERSION 1.2.3.4] [PRODUCT_NAME TEXT]
#                            [COMPANY TEXT] [DESCRIPTION TEXT] [COPYRIGHT TEXT]
#                            [SIGN_CERT PEM SIGN_KEY PEM [SIGN_CA PEM] [SIGN_TIMESTAMP URL]])
# Makes the Windows launcher executable TARGET a packager's product: its icon "MAINICON", its
# manifest and its version information, through the resource script that the packaging tool
# write_resource_script writes after it has checked the choices; and, given a certificate, its
# Authenticode signature. A choice left empty is the project's own.
function(korvantel_package_launcher target)
  set(choices ICON VERSION PRODUCT_NAME COMPANY DESCRIPTION COPYRIGHT
              SIGN_CERT SIGN_KEY SIGN_CA SIGN_TIMESTAMP)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "${choices}" "")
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

  if(arg_SIGN_CERT)
    korvantel_sign_launcher(${target} "${arg_SIGN_CERT}" "${arg_SIGN_KEY}" "${arg_SIGN_CA}"
                            "${arg_SIGN_TIMESTAMP}" "${arg_DESCRIPTION}")
  endif()
endfunction()

# The signed executable takes the target's place in its folder; the target itself is linked
# into the folder "unsigned" beside it. The signature is verified against `ca`, the certificate
# itself when empty, and the signed executable appears only once it verifies.
function(korvantel_sign_launcher target certificate key ca timestamp description)
  if(NOT key)
    message(FATAL_ERROR "Signing ${target} with ${certificate} needs its private key: "
                        "pass it as SIGN_KEY (-DKORVANTEL_SIGN_KEY)")
  endif()
  if(NOT ca)
    set(ca ${certificate})
  endif()
  find_program(KORVANTEL_OSSLSIGNCODE osslsigncode)
  if(NOT KORVANTEL_OSSLSIGNCODE)
    message(FATAL_ERROR "Signing ${target} needs osslsigncode: install the Debian package "
                        "osslsigncode")
  endif()
  # From 2.6 on, osslsigncode verify fetches the revocation lists that certificates name, over
  # a network the build has not got; from 2.8 on it can be told not to. Debian 12's own 2.5
  # fetches none.
  execute_process(COMMAND ${KORVANTEL_OSSLSIGNCODE} --version OUTPUT_VARIABLE about ERROR_QUIET)
  string(REGEX MATCH "osslsigncode ([0-9.]+)" found "${about}")
  set(verify_options "")
  if(CMAKE_MATCH_1 VERSION_GREATER_EQUAL 2.8)
    set(verify_options -ignore-cdp)
  endif()

  get_target_property(folder ${target} BINARY_DIR)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder}/unsigned)
  set(signed ${folder}/${target}${CMAKE_EXECUTABLE_SUFFIX})
  add_custom_command(
    OUTPUT ${signed}
    COMMAND ${CMAKE_COMMAND} "-DOSSLSIGNCODE=${KORVANTEL_OSSLSIGNCODE}"
            "-DUNSIGNED=$<TARGET_FILE:${target}>" "-DSIGNED=${signed}"
            "-DCERTIFICATE=${certificate}" "-DKEY=${key}" "-DCA=${ca}"
            "-DTIMESTAMP=${timestamp}" "-DDESCRIPTION=${description}"
            "-DVERIFY_OPTIONS=${verify_options}"
            -P ${PROJECT_SOURCE_DIR}/cmake/SignLauncher.cmake
    DEPENDS ${target} ${certificate} ${key} ${ca} ${PROJECT_SOURCE_DIR}/cmake/SignLauncher.cmake
    COMMENT "Signing ${signed} with ${certificate}"
    # A key under a pass phrase asks for it on the terminal.
    USES_TERMINAL
    VERBATIM)
  add_custom_target(${target}_signature ALL DEPENDS ${signed})
endfunction()

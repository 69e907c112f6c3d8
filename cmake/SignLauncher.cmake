# cmake -DOSSLSIGNCODE=... -DUNSIGNED=... -DSIGNED=... -DCERTIFICATE=... -DKEY=... -DCA=...
#       -DTIMESTAMP=... -DDESCRIPTION=... -DVERIFY_OPTIONS=... -P SignLauncher.cmake
# Signs the executable UNSIGNED into SIGNED with osslsigncode: Authenticode, SHA-256, the
# certificate (PEM, its chain after it) and its key, DESCRIPTION as the signed program's name,
# and, with a TIMESTAMP server's URL, an RFC 3161 time stamp. Then verifies the signature against
# CA; SIGNED appears only once it verifies, and a failure leaves none, not even an older one.
# The signature carries the time of signing: only the unsigned executable is the same, byte for
# byte, from build to build.
set(partial ${SIGNED}.part)
file(REMOVE ${SIGNED} ${partial})

# Runs osslsigncode with the arguments after `failure`; stops with `failure` and what it said
# when it fails.
function(run_osslsigncode failure)
  execute_process(COMMAND ${OSSLSIGNCODE} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    file(REMOVE ${partial})
    message(FATAL_ERROR "${failure}\n${output}")
  endif()
endfunction()

set(sign_options -certs ${CERTIFICATE} -key ${KEY} -h sha256 -n ${DESCRIPTION})
if(TIMESTAMP)
  list(APPEND sign_options -ts ${TIMESTAMP})
endif()
run_osslsigncode("${UNSIGNED} could not be signed with ${CERTIFICATE} and ${KEY}."
                 sign ${sign_options} -in ${UNSIGNED} -out ${partial})
string(CONCAT unverified "The signature of ${SIGNED} does not verify against ${CA}. A "
       "certificate that a certification authority issued verifies against the authority's "
       "root, given as SIGN_CA.")
run_osslsigncode("${unverified}" verify ${VERIFY_OPTIONS} -CAfile ${CA} -in ${partial})
file(RENAME ${partial} ${SIGNED})
message("Signed ${SIGNED} with ${CERTIFICATE}; the signature verifies against ${CA}")

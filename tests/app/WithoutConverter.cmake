# Runs the program with glibc's converter modules hidden by an empty folder
# mounted over them, in a mount namespace of its own (root, or a system that
# grants user namespaces). Prints "skipped" where no namespace can be made.
execute_process(COMMAND unshare -m -r true RESULT_VARIABLE can OUTPUT_QUIET ERROR_QUIET)
if(NOT can EQUAL 0 OR NOT IS_DIRECTORY ${GCONV})
  message("skipped: no mount namespace, or no ${GCONV}")
  return()
endif()
set(empty ${CMAKE_CURRENT_BINARY_DIR}/empty-gconv)
file(MAKE_DIRECTORY ${empty})
execute_process(
  COMMAND unshare -m -r sh -c "mount --bind \"$0\" \"$1\" && exec \"$2\"" ${empty} ${GCONV} ${PROGRAM}
  RESULT_VARIABLE status ERROR_VARIABLE error TIMEOUT 20)
if(status EQUAL 0 OR NOT error MATCHES "cannot start: no character converter from UTF-8 to CP936")
  message(FATAL_ERROR "expected a refusal naming the converter: status ${status}, ${error}")
endif()
message("refused: ${error}")

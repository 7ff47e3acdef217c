# Runs a copy of the program in a folder without libOutPutDLL.so.
set(dir ${CMAKE_CURRENT_BINARY_DIR}/without-engine)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
file(COPY ${PROGRAM} DESTINATION ${dir})
get_filename_component(name ${PROGRAM} NAME)
execute_process(COMMAND ${dir}/${name} RESULT_VARIABLE status ERROR_VARIABLE error
  TIMEOUT 20)
file(REMOVE_RECURSE ${dir})
if(status EQUAL 0 OR NOT error MATCHES "libOutPutDLL.so: cannot open shared object file")
  message(FATAL_ERROR "expected the loader to refuse: status ${status}, ${error}")
endif()

# Runs a copy of the program in the folder FOLDER (one for each test, as
# tests run side by side) without libOutPutDLL.so, or with ENGINE copied
# there as libOutPutDLL.so; the loader must refuse it with a message that
# matches EXPECTED.
set(dir ${CMAKE_CURRENT_BINARY_DIR}/${FOLDER})
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
file(COPY ${PROGRAM} DESTINATION ${dir})
if(ENGINE)
  file(COPY_FILE ${ENGINE} ${dir}/libOutPutDLL.so)
endif()
get_filename_component(name ${PROGRAM} NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${dir}/${name}
  RESULT_VARIABLE status ERROR_VARIABLE error TIMEOUT 20)
file(REMOVE_RECURSE ${dir})
if(status EQUAL 0 OR NOT error MATCHES "${EXPECTED}")
  message(FATAL_ERROR "expected the loader to refuse: status ${status}, ${error}")
endif()

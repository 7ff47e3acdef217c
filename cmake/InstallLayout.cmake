# Where an install puts things (GNUInstallDirs), and the relative paths the
# programs and the default engine use to find each other once installed.
#
#   bin/                      platebench, platebench-eval
#   lib/.../platebench/       the default engine, libOutPutDLL.so
#   share/platebench/         its models, plate-models/
#   include/platebench/       OutPutDLL.h for engine authors
set(PLATEBENCH_ENGINE_DIR ${CMAKE_INSTALL_LIBDIR}/platebench)
set(PLATEBENCH_DATA_DIR ${CMAKE_INSTALL_DATADIR}/platebench)

function(platebench_relative_path out from to)
  file(RELATIVE_PATH path ${CMAKE_INSTALL_PREFIX}/${from} ${CMAKE_INSTALL_PREFIX}/${to})
  set(${out} ${path} PARENT_SCOPE)
endfunction()

# bin/ to the engine's folder: platebench's RUNPATH after $ORIGIN, and where
# platebench-eval looks for the default engine after its own folder.
platebench_relative_path(PLATEBENCH_ENGINE_FROM_BIN ${CMAKE_INSTALL_BINDIR} ${PLATEBENCH_ENGINE_DIR})
# The engine's folder to its installed models.
platebench_relative_path(PLATEBENCH_MODELS_FROM_ENGINE ${PLATEBENCH_ENGINE_DIR}
                         ${PLATEBENCH_DATA_DIR}/plate-models)

# Runs PROGRAM --version and --help with no display in the environment (the desktop program must
# answer both before Qt looks for one) and checks the version line reads "NAME VERSION".
function(run_program)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          ${PROGRAM} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NAME} ${ARGN} exited with ${status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run_program(--version)
if(NOT out STREQUAL "${NAME} ${VERSION}\n")
  message(FATAL_ERROR "${NAME} --version printed '${out}', expected '${NAME} ${VERSION}'")
endif()
run_program(--help)
if(NOT out MATCHES "usage:" OR NOT out MATCHES "${NAME} " OR NOT out MATCHES "--version")
  message(FATAL_ERROR "${NAME} --help does not show the usage with --version:\n${out}")
endif()
foreach(command ${COMMANDS})
  run_program(${command} --help)
  if(NOT out MATCHES "usage:" OR NOT out MATCHES "${NAME} ${command} " OR out MATCHES "unknown")
    message(FATAL_ERROR "${NAME} ${command} --help does not show that command's usage:\n${out}")
  endif()
endforeach()

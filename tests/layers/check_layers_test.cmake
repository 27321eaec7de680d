# Runs the layer check over the small tree beside this file and compares its findings with the
# ones expected: every form of a wrong include is caught, and nothing allowed is reported.
#   cmake -DCHECK=<cmake/CheckLayers.cmake> -P check_layers_test.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/src -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE output)
set(expected
  "src/extra: a folder without a place in the layers"
  "src/net/wrong_forms.cpp includes <app/shell.h>, a header of app/"
  "src/net/wrong_forms.cpp includes \"app/shell.h\", a header of app/"
  "src/net/wrong_forms.cpp includes \"../app/shell.h\", a header of app/"
  "src/net/wrong_forms.cpp includes \"text/../app/shell.h\", a header of app/"
  "src/net/wrong_forms.cpp includes <../app/shell.h>, a path around the include roots"
  "src/net/wrong_forms.cpp includes \"/usr/include/app/shell.h\", a path around the include roots"
  "src/net/wrong_forms.cpp: an include the check cannot follow: #include SHELL_HEADER"
  "src/net/wrong_forms.cpp includes the Qt header <QString>"
  "src/text/deep/nested.cpp includes \"../../net/request.h\", a header of net/"
  "src/text/deep/nested.cpp includes \"../../../outside.h\", which lies outside src/"
  "src/desktop/session.cpp includes \"gui/common/dialogs.h\", a header of gui/"
  "src/desktop/session.cpp includes the Qt header <QString>"
  "src/desktop/session.cpp includes the window system's header <Windows.h>"
  "src/gui/main_window/window.cpp includes \"net/request.h\", a header of net/")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes")
endif()
set(missing "")
foreach(finding IN LISTS expected)
  string(FIND "${output}" "${finding}" at)
  if(at EQUAL -1)
    list(APPEND missing "${finding}")
  endif()
endforeach()
string(REGEX MATCHALL "\n[ ]+src/" reported "${output}")
list(LENGTH reported reported_count)
list(LENGTH expected expected_count)
if(missing OR NOT reported_count EQUAL expected_count)
  list(JOIN missing "\n  " missing_text)
  message(FATAL_ERROR "missing:\n  ${missing_text}\n${reported_count} findings, ${expected_count} expected; output:\n${output}")
endif()

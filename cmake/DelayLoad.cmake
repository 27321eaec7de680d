# Import libraries that load their DLL at the first call into it rather than when the program
# starts (delay loading, MinGW's __delayLoadHelper2), made at configure time from MinGW-w64's own
# import libraries with its dlltool. vendral.exe names the system DLLs it needs only for a request,
# a digest, a file chooser or a screen reader this way: under Wine each of them brings its Linux
# libraries along (winhttp and crypt32 bring GnuTLS and its companions, comdlg32 the printing
# system's CUPS and Kerberos), some 5 MB the window's start never needs. The DLL is looked for as
# every DLL the program loads by name (SetDefaultDllDirectories: System32 only).
#   vendral_delay_import(winhttp)   ->  target vendral_delay_winhttp, to link in place of winhttp
function(vendral_delay_import name)
  if(TARGET vendral_delay_${name})
    return()
  endif()
  find_library(_import_${name} NAMES lib${name}.a ${name} REQUIRED)
  find_program(VENDRAL_DLLTOOL NAMES ${CMAKE_CXX_COMPILER_TARGET}-dlltool x86_64-w64-mingw32-dlltool dlltool REQUIRED)
  set(folder ${PROJECT_BINARY_DIR}/delay-imports)
  set(def ${folder}/${name}.def)
  set(library ${folder}/lib${name}_delay.a)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CMAKE_NM} -g ${_import_${name}} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "__imp_[A-Za-z0-9_@?]+" imports "${symbols}")
  list(REMOVE_DUPLICATES imports)
  list(TRANSFORM imports REPLACE "^__imp_" "")
  list(JOIN imports "\n" exports)
  file(WRITE ${def} "LIBRARY ${name}.dll\nEXPORTS\n${exports}\n")
  execute_process(COMMAND ${VENDRAL_DLLTOOL} --input-def ${def} --dllname ${name}.dll --output-delaylib ${library}
                  COMMAND_ERROR_IS_FATAL ANY)
  add_library(vendral_delay_${name} STATIC IMPORTED GLOBAL)
  set_target_properties(vendral_delay_${name} PROPERTIES IMPORTED_LOCATION ${library})
endfunction()

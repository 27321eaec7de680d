# The Windows programs' icon and version information, and the installer's script. The icon file is
# made at build time from the PNG icons the Debian package installs (packaging/icons), so both
# systems show the same art; make-ico.pl needs only Perl, which every Debian system has (perl-base
# is essential).
enable_language(RC)
find_program(VENDRAL_PERL perl REQUIRED)

set(VENDRAL_WINDOWS_ICON ${PROJECT_BINARY_DIR}/vendral.ico)
set(_icon_pictures "")
# The sizes Windows asks for at 100 % to 200 % scaling (22 px is a Linux panel size only).
foreach(_size 16 24 32 48 64 128 256)
  list(APPEND _icon_pictures ${PROJECT_SOURCE_DIR}/packaging/icons/${_size}x${_size}.png)
endforeach()
add_custom_command(
  OUTPUT ${VENDRAL_WINDOWS_ICON}
  COMMAND ${VENDRAL_PERL} ${PROJECT_SOURCE_DIR}/packaging/windows/make-ico.pl ${VENDRAL_WINDOWS_ICON} ${_icon_pictures}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/make-ico.pl ${_icon_pictures}
  COMMENT "Making vendral.ico from packaging/icons")
add_custom_target(vendral_windows_icon DEPENDS ${VENDRAL_WINDOWS_ICON})

string(SUBSTRING "${VENDRAL_RELEASE_DATE}" 0 4 VENDRAL_RELEASE_YEAR)

# Gives the program `target` its icon (resource 1) and version information; DESCRIPTION is what
# Explorer and the task manager show for it, MANIFEST an application manifest to embed.
#   vendral_windows_resources(vendral DESCRIPTION "Vendral" MANIFEST vendral.exe.manifest)
function(vendral_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;MANIFEST" "")
  set(VENDRAL_RC_DESCRIPTION "${arg_DESCRIPTION}")
  set(VENDRAL_RC_INTERNAL_NAME "${target}")
  set(VENDRAL_RC_FILENAME "${target}.exe")
  set(VENDRAL_RC_MANIFEST "")
  set(depends ${VENDRAL_WINDOWS_ICON})
  if(arg_MANIFEST)
    get_filename_component(manifest "${arg_MANIFEST}" ABSOLUTE)
    set(VENDRAL_RC_MANIFEST "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${manifest}\"")
    list(APPEND depends ${manifest})
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${depends}")
  add_dependencies(${target} vendral_windows_icon)
endfunction()

# The installer's script (NSIS), with the version, the maker and this build's paths filled in;
# scripts/package-windows.sh runs makensis on it once vendral.exe and vendral-cli.exe are built.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vendral.nsi.in ${PROJECT_BINARY_DIR}/vendral.nsi @ONLY)

# What `cmake --install` puts where, in Debian's layout under the prefix: the three programs in
# bin/, the menu entry, the icon in the hicolor theme, the AppStream metainfo, the man pages, bash
# completion for vendral-cli, and the copyright and changelog files the package carries. The help
# pages and the bundled skin are compiled into the programs, so nothing goes to share/vendral/.
include(GNUInstallDirs)

# The reverse-DNS id names the desktop entry, the icon and the metainfo alike.
set(VENDRAL_APP_ID org.vendral.Vendral)
set(VENDRAL_HOMEPAGE "https://vendral.org/" CACHE STRING "The project's home page (metainfo, package)")
set(VENDRAL_SCREENSHOT_URL "https://vendral.org/screenshots/vendral-main-window.png"
    CACHE STRING "Where docs/vendral-main-window.png is published (metainfo)")
set(VENDRAL_MAINTAINER "The Vendral developers <packages@vendral.org>"
    CACHE STRING "The package's maintainer (package, changelog)")

set(_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vendral)  # named for the package, not the project
set(_generated ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS vendral-cli vendral-marketsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VENDRAL_BUILD_GUI)
  install(TARGETS vendral RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${_packaging}/${VENDRAL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_packaging}/icons/${VENDRAL_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(side 16 22 24 32 48 64 128 256)
    install(FILES ${_packaging}/icons/${side}x${side}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps RENAME ${VENDRAL_APP_ID}.png)
  endforeach()
  configure_file(${_packaging}/${VENDRAL_APP_ID}.metainfo.xml.in ${_generated}/${VENDRAL_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${_generated}/${VENDRAL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
install(FILES ${_packaging}/completion/vendral-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${_packaging}/debian/copyright DESTINATION ${_docdir})

# Man pages and the changelog carry the version and date; Debian wants them compressed with gzip -9n
# (no name or time stamp, so the same input gives the same bytes).
find_program(VENDRAL_GZIP gzip REQUIRED)
execute_process(COMMAND date -u -R -d "${VENDRAL_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE VENDRAL_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(_compressed "")
function(vendral_compressed_file template name)
  configure_file(${template} ${_generated}/${name} @ONLY)
  add_custom_command(OUTPUT ${_generated}/${name}.gz
                     COMMAND ${VENDRAL_GZIP} -9nkf ${_generated}/${name}
                     DEPENDS ${_generated}/${name}
                     VERBATIM)
  set(_compressed ${_compressed} ${_generated}/${name}.gz PARENT_SCOPE)
endfunction()
set(_man_pages vendral-cli vendral-marketsim)
if(VENDRAL_BUILD_GUI)
  list(APPEND _man_pages vendral)
endif()
foreach(page ${_man_pages})
  vendral_compressed_file(${_packaging}/man/${page}.1.in ${page}.1)
  install(FILES ${_generated}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
vendral_compressed_file(${_packaging}/debian/changelog.in changelog)
install(FILES ${_generated}/changelog.gz DESTINATION ${_docdir})
add_custom_target(vendral_install_files ALL DEPENDS ${_compressed})

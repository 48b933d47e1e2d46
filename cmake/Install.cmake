# cmake --install: the program and the export template beside it, the
# reference working database as a read-only template, a desktop entry and an
# icon. cpack -G DEB: the same as a Debian package.
install(TARGETS TavrelClient RUNTIME DESTINATION ${TAVREL_INSTALL_PROGRAMDIR})
install(FILES ${TAVREL_EMPTY_DB} DESTINATION ${TAVREL_INSTALL_PROGRAMDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${TAVREL_WORK_DB} DESTINATION ${TAVREL_INSTALL_TEMPLATEDIR}
        PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
if(NOT WIN32)
  # The command on the PATH; the program still finds its folder through
  # the link.
  file(RELATIVE_PATH _target ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${TAVREL_INSTALL_PROGRAMDIR}/TavrelClient)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${_target}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/TavrelClient\" SYMBOLIC)
    message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/TavrelClient -> ${_target}\")")
  install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/tavrelclient.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/tavrelclient.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_PACKAGE_NAME tavrelclient)
set(CPACK_PACKAGE_VENDOR "Tavrel")
set(CPACK_PACKAGE_CONTACT "Tavrel <tavrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Annual air-emissions report «Форма 1-воздух (Минприроды)»")
set(CPACK_PACKAGE_DESCRIPTION
    "Fills in, checks, prints and exports the annual Belarusian state statistical report on air emissions.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the Russian texts
# of Qt's own dialogs and the fonts of the window and the printed report.
# libzip too where the program loads it on first use.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation")
if(TAVREL_LIBZIP_PACKAGE)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${TAVREL_LIBZIP_PACKAGE}")
endif()
if(CMAKE_CROSSCOMPILING AND CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
endif()
include(CPack)

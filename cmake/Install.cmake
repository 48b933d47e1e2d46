# cmake --install: the program and the export template beside it, the
# reference working database as a read-only template, a desktop entry and an
# icon. cpack -G DEB: the same as a Debian package.
install(TARGETS TavrelClient RUNTIME DESTINATION ${TAVREL_INSTALL_PROGRAMDIR})
install(FILES ${TAVREL_EMPTY_DB} DESTINATION ${TAVREL_INSTALL_PROGRAMDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# Root's file in a root's folder: no user writes it, and the program only
# ever reads it (each user works on a copy of his own).
install(FILES ${TAVREL_WORK_DB} DESTINATION ${TAVREL_INSTALL_TEMPLATEDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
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

  # What Debian asks of every package: the licences of what it holds, the
  # release notes (a native package: changelog.gz) and the manual page.
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog _first LIMIT_COUNT 1)
  if(NOT _first MATCHES "^tavrelclient \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "cmake/debian/changelog: the first entry is not version ${PROJECT_VERSION}")
  endif()
  set(_doc ${CMAKE_BINARY_DIR}/doc)
  foreach(_pair "changelog;changelog.gz" "TavrelClient.1;TavrelClient.1.gz")
    list(GET _pair 0 _in)
    list(GET _pair 1 _out)
    add_custom_command(
      OUTPUT ${_doc}/${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_doc}
      COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/cmake/debian/${_in} -DOUT=${_doc}/${_out} -P
              ${CMAKE_SOURCE_DIR}/cmake/gzip.cmake
      DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/${_in} ${CMAKE_SOURCE_DIR}/cmake/gzip.cmake
      VERBATIM)
  endforeach()
  add_custom_target(debiandoc ALL DEPENDS ${_doc}/changelog.gz ${_doc}/TavrelClient.1.gz)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${_doc}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrelclient)
  install(FILES ${_doc}/TavrelClient.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME tavrelclient)
set(CPACK_PACKAGE_VENDOR "Tavrel")
# No address of the project's own yet: a placeholder in the domain kept
# for invalid names (RFC 2606), which nothing can ever deliver to.
set(CPACK_PACKAGE_CONTACT "TavrelClient maintainers <maintainers@tavrelclient.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Annual air-emissions report «Форма 1-воздух (Минприроды)»")
# Lines of at most 80 characters, as Debian's package lists show them
# (cpack puts the summary above them).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Fills in, checks, prints and exports the annual Belarusian state
statistical report on air emissions \"Форма 1-воздух (Минприроды)\":
the title block and Tables 1 to 7, the checks before printing and
export, the printed report and its PDF file, and the export package.
The same work runs on the command line for many reports at once.
The interface is in Russian.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the Russian texts
# of Qt's own dialogs and the fonts of the window and the printed report.
# libzip too where the program loads it on first use.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation")
# The version is Debian 12's libzip4, the oldest the program is built for.
set(TAVREL_LIBZIP_MIN_VERSION "1.7.3" CACHE STRING "Oldest libzip the package accepts")
if(TAVREL_LIBZIP_PACKAGE)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${TAVREL_LIBZIP_PACKAGE} (>= ${TAVREL_LIBZIP_MIN_VERSION})")
endif()
if(CMAKE_CROSSCOMPILING AND CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
endif()
include(CPack)

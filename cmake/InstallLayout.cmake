# Where an installed program keeps its files (GNUInstallDirs under the
# prefix). The export template lies beside the executable, where the
# program looks for it; the reference working database is a read-only
# template in the data folder, found from the executable's folder by a
# relative path, so that the installed tree works under any prefix.
include(GNUInstallDirs)
if(WIN32)
  set(TAVREL_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_BINDIR})
else()
  set(TAVREL_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/tavrelclient)
endif()
set(TAVREL_INSTALL_TEMPLATEDIR ${CMAKE_INSTALL_DATADIR}/tavrelclient)
file(RELATIVE_PATH TAVREL_TEMPLATE_RELDIR ${CMAKE_INSTALL_PREFIX}/${TAVREL_INSTALL_PROGRAMDIR}
     ${CMAKE_INSTALL_PREFIX}/${TAVREL_INSTALL_TEMPLATEDIR})

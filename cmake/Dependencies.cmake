# SQLite and libzip: through CMake's own packages first (FindSQLite3, the
# libzip::zip config libzip installs; on Windows vcpkg and MSYS2 provide
# both), through pkg-config where those are not usable. The program links
# the targets tavrel::sqlite3 and tavrel::zip either way.

find_package(SQLite3 3.37 QUIET)
if(SQLite3_FOUND)
  add_library(tavrel::sqlite3 INTERFACE IMPORTED)
  target_link_libraries(tavrel::sqlite3 INTERFACE SQLite::SQLite3)
  message(STATUS "SQLite ${SQLite3_VERSION}: CMake package")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3>=3.37)
  add_library(tavrel::sqlite3 INTERFACE IMPORTED)
  target_link_libraries(tavrel::sqlite3 INTERFACE PkgConfig::SQLITE3)
  message(STATUS "SQLite ${SQLITE3_VERSION}: pkg-config")
endif()

if(NOT DEFINED TAVREL_LIBZIP_CONFIG_USABLE)
  set(_probe_args -S ${CMAKE_CURRENT_LIST_DIR}/libzip-probe -B ${CMAKE_BINARY_DIR}/libzip-probe
                  -G ${CMAKE_GENERATOR})
  if(CMAKE_GENERATOR_PLATFORM)
    list(APPEND _probe_args -A ${CMAKE_GENERATOR_PLATFORM})
  endif()
  if(CMAKE_GENERATOR_TOOLSET)
    list(APPEND _probe_args -T ${CMAKE_GENERATOR_TOOLSET})
  endif()
  # The probe sees the same toolchain and search paths (lists kept whole).
  set(_probe_init "")
  foreach(var CMAKE_MAKE_PROGRAM CMAKE_TOOLCHAIN_FILE CMAKE_PREFIX_PATH CMAKE_FIND_ROOT_PATH
              CMAKE_LIBRARY_ARCHITECTURE VCPKG_TARGET_TRIPLET libzip_DIR)
    if(DEFINED ${var})
      string(APPEND _probe_init "set(${var} [==[${${var}}]==] CACHE STRING \"\")\n")
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/libzip-probe-init.cmake "${_probe_init}")
  list(APPEND _probe_args -C ${CMAKE_BINARY_DIR}/libzip-probe-init.cmake)
  execute_process(COMMAND ${CMAKE_COMMAND} ${_probe_args} RESULT_VARIABLE _probe_rc OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/libzip-probe ${CMAKE_BINARY_DIR}/libzip-probe-init.cmake)
  if(_probe_rc EQUAL 0)
    set(_usable ON)
  else()
    set(_usable OFF)
  endif()
  set(TAVREL_LIBZIP_CONFIG_USABLE ${_usable} CACHE BOOL
      "libzip's own CMake package loads (remove the entry to look again)")
endif()
if(TAVREL_LIBZIP_CONFIG_USABLE)
  find_package(libzip 1.7 CONFIG REQUIRED)
  add_library(tavrel::zip INTERFACE IMPORTED)
  target_link_libraries(tavrel::zip INTERFACE libzip::zip)
  message(STATUS "libzip ${libzip_VERSION}: CMake package")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip>=1.7)
  add_library(tavrel::zip INTERFACE IMPORTED)
  target_link_libraries(tavrel::zip INTERFACE PkgConfig::LIBZIP)
  message(STATUS "libzip ${LIBZIP_VERSION}: pkg-config")
endif()

# On Linux the program loads libzip by its soname when it first writes or
# reads a package, not at start-up (libzip brings libcrypto, whose symbols
# the loader would bind before the window appears): the program then uses
# libzip's headers only. TAVREL_LIBZIP_SONAME is empty elsewhere, or when
# the soname cannot be read, and then the library is linked as usual.
set(TAVREL_LIBZIP_SONAME "")
set(TAVREL_LIBZIP_PACKAGE "")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_OBJDUMP)
  find_library(TAVREL_LIBZIP_FILE NAMES zip)
  if(TAVREL_LIBZIP_FILE)
    file(REAL_PATH "${TAVREL_LIBZIP_FILE}" _zip_real)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${_zip_real}" OUTPUT_VARIABLE _zip_dump ERROR_QUIET
                    RESULT_VARIABLE _zip_rc)
    if(_zip_rc EQUAL 0 AND _zip_dump MATCHES "SONAME +([^ \n]+)")
      set(TAVREL_LIBZIP_SONAME "${CMAKE_MATCH_1}")
      # The Debian package that holds it, for the program's package.
      execute_process(COMMAND dpkg-query -S "${_zip_real}" OUTPUT_VARIABLE _zip_owner ERROR_QUIET
                      RESULT_VARIABLE _zip_rc)
      if(_zip_rc EQUAL 0 AND _zip_owner MATCHES "^([^:,]+)")
        set(TAVREL_LIBZIP_PACKAGE "${CMAKE_MATCH_1}")
      endif()
    endif()
  endif()
endif()
add_library(tavrel::zip_headers INTERFACE IMPORTED)
foreach(_zip_target libzip::zip PkgConfig::LIBZIP)
  if(TARGET ${_zip_target})
    get_target_property(_zip_includes ${_zip_target} INTERFACE_INCLUDE_DIRECTORIES)
    if(_zip_includes)
      set_target_properties(tavrel::zip_headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_zip_includes}")
    endif()
  endif()
endforeach()
if(TAVREL_LIBZIP_SONAME)
  message(STATUS "libzip: loaded on first use as ${TAVREL_LIBZIP_SONAME} (${TAVREL_LIBZIP_PACKAGE})")
endif()

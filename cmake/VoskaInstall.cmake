# Install rules: `cmake --install build --prefix P` puts the program in P/bin, the libraries
# and modules of this tree that it links or loads in P/lib/<multiarch>/voska, and the documentation
# under P/share (app/CMakeLists.txt installs the manual page and the completion it makes).
# The program finds its libraries, and each library its siblings, through RPATHs relative to their own place ($ORIGIN), so the prefix
# works wherever it is copied and nothing of the build tree is needed.
#
# The libraries are found from the program's targets, not listed: whatever the tree builds as
# shared libraries or modules and the program links (directly or through other libraries) or
# depends on (add_dependencies, for the modules it loads), is installed; static libraries are
# followed but not installed.
include(GNUInstallDirs)

# The private libraries live in a folder of their own under the multiarch folder
# (lib/x86_64-linux-gnu/voska), as Debian keeps a package's private libraries: outside the
# folders the dynamic loader searches, so installing them needs no ldconfig.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_INSTALL_LIBDIR MATCHES "${CMAKE_LIBRARY_ARCHITECTURE}$")
  set(VOSKA_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/${CMAKE_LIBRARY_ARCHITECTURE}/voska)
else()
  set(VOSKA_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/voska)
endif()
file(RELATIVE_PATH VOSKA_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${VOSKA_INSTALL_LIBDIR})

# Appends to the global list VOSKA_INSTALLED_LIBRARIES every shared library or module of this
# tree that `target` needs, once each.
function(voska_collect_libraries target)
  get_property(seen GLOBAL PROPERTY VOSKA_INSTALL_SEEN)
  if(target IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY VOSKA_INSTALL_SEEN ${target})
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
    set_property(GLOBAL APPEND PROPERTY VOSKA_INSTALLED_LIBRARIES ${target})
  endif()
  set(needs "")
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES)
    get_target_property(items ${target} ${property})
    if(items)
      list(APPEND needs ${items})
    endif()
  endforeach()
  foreach(item IN LISTS needs)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(TARGET "${item}")
      voska_collect_libraries(${item})
    endif()
  endforeach()
endfunction()

# voska_install_program(<target>): installs the program and the libraries it needs.
function(voska_install_program program)
  voska_collect_libraries(${program})
  get_property(libraries GLOBAL PROPERTY VOSKA_INSTALLED_LIBRARIES)
  set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${VOSKA_BIN_TO_LIB}")
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(libraries)
    set_target_properties(${libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${libraries} LIBRARY DESTINATION ${VOSKA_INSTALL_LIBDIR} NAMELINK_SKIP)
  endif()
endfunction()

voska_install_program(voska)
# The documentation: docs/ flat in the documentation folder, with README beside it. The README
# installed names the documents where they are installed ("batch.md" for the tree's
# "docs/batch.md"), so that each of its links leads to a file there.
file(READ ${PROJECT_SOURCE_DIR}/README.md voska_readme)
string(REPLACE "docs/" "" voska_readme "${voska_readme}")
file(WRITE ${PROJECT_BINARY_DIR}/share/README.md "${voska_readme}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(GLOB voska_documents CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.json)
install(FILES ${PROJECT_BINARY_DIR}/share/README.md ${voska_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/examples DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The web service's systemd unit, in P/lib/systemd/system (/usr/lib/systemd/system in the
# package). It is made at install time, so that it names the program where this install puts
# it (/usr/bin/voska in the package, P/bin/voska for `cmake --install --prefix P`).
install(CODE "
  set(VOSKA_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/voska\")
  set(voska_unit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/voska-serve.service\")
  message(STATUS \"Installing: \${voska_unit}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/debian/voska-serve.service.in\" \"\${voska_unit}\" @ONLY)
  file(CHMOD \"\${voska_unit}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${voska_unit}\")
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/voska-serve.service.in)

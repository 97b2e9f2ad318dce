# Install rules: `cmake --install build --prefix P` puts the program in P/bin, the libraries
# and modules of this tree that it links or loads in P/<libdir>/voska, and the documentation
# under P/share (app/CMakeLists.txt installs the manual page and the completion it makes).
# The program finds its libraries, and each library its siblings, through RPATHs relative to their own place ($ORIGIN), so the prefix
# works wherever it is copied and nothing of the build tree is needed.
#
# The libraries are found from the program's targets, not listed: whatever the tree builds as
# shared libraries or modules and the program links (directly or through other libraries) or
# depends on (add_dependencies, for the modules it loads), is installed; static libraries are
# followed but not installed.
include(GNUInstallDirs)

set(VOSKA_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/voska)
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
install(FILES README.md docs/database.md docs/decisions.md docs/glossary.md docs/schedule-output.md
              docs/schedule-output.schema.json
              docs/loans-output.schema.json docs/batch.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

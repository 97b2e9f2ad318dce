# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files before it packs them: removes the
# sections .comment and .note, the compilers' version strings, from every ELF file. strip keeps
# them; nothing reads them at run time, and a Debian package leaves them out.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
find_program(VOSKA_OBJCOPY objcopy REQUIRED)
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${VOSKA_OBJCOPY} --remove-section=.comment --remove-section=.note "${file}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "objcopy could not remove the notes of ${file}")
    endif()
  endif()
endforeach()

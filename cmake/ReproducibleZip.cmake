# Run by CPack once its ZIP generator has packed the staged install folder
# (CPACK_POST_BUILD_SCRIPTS): packs that folder again, with
# reproducible_zip.py, into the same file. CPack's own zip carries each
# file's time and owner, which differ from build to build; this one carries
# only the source date, so the same commit gives the same bytes. What goes in
# is still what the install() rules say.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    execute_process(
      COMMAND ${CPACK_TORVANEL_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/reproducible_zip.py
              ${CPACK_TEMPORARY_DIRECTORY} ${package}
              ${CPACK_TORVANEL_SOURCE_DATE}
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

# The release: a zip per Windows build, Torvanel-<version>-win32.zip or
# -win64.zip, holding Torvanel.exe and the user's guide at its top, so that
# Explorer's "Extract All" gives one folder with both. `cpack` in the build
# tree makes it; the release presets put it in build/release/.
#
# The source date's way, from the commit to the bytes users get:
#   cmake/SourceRevision.cmake  takes $SOURCE_DATE_EPOCH, else the commit's
#                               time, and writes it to ui/source-date-epoch
#                               in the build tree, on every build
#   ui/CMakeLists.txt           runs it (target source_revision), links
#                               Torvanel through link-at-source-date, and
#                               names the file in TORVANEL_SOURCE_DATE
#   cmake/link-at-source-date   sets SOURCE_DATE_EPOCH for the linker: the
#                               executable header's time stamp
#   cmake/Packaging.cmake       (here) hands the file to CPack
#   cmake/ReproducibleZip.cmake passes it on after CPack has packed
#   cmake/reproducible_zip.py   gives every entry of the zip that time

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(TORVANEL_RELEASE_ARCH win32)
else()
  set(TORVANEL_RELEASE_ARCH win64)
endif()
set(TORVANEL_RELEASE_NAME
    ${PROJECT_NAME}-${PROJECT_VERSION}-${TORVANEL_RELEASE_ARCH})

# The guide is read in Notepad, which before Windows 10's updates of 2018 and
# 2019 breaks lines only at CR LF and takes a text for UTF-8 only by its byte
# order mark.
set(guide_source ${PROJECT_SOURCE_DIR}/docs/guide.txt)
set(guide ${PROJECT_BINARY_DIR}/ReadMe.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${guide_source})
file(READ ${guide_source} guide_text)
string(ASCII 239 187 191 byte_order_mark)
file(CONFIGURE OUTPUT ${guide} CONTENT "${byte_order_mark}${guide_text}"
     @ONLY NEWLINE_STYLE CRLF)

install(TARGETS Torvanel RUNTIME DESTINATION .)
install(FILES ${guide} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${TORVANEL_RELEASE_NAME})
set(CPACK_SYSTEM_NAME ${TORVANEL_RELEASE_ARCH})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The same commit gives the same zip, byte for byte: see ReproducibleZip.cmake.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleZip.cmake)
set(CPACK_TORVANEL_PYTHON ${Python3_EXECUTABLE})
get_target_property(CPACK_TORVANEL_SOURCE_DATE Torvanel TORVANEL_SOURCE_DATE)
include(CPack)

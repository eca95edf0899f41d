# Records which source a build comes from, for the executable to carry: the
# product version that Explorer's Properties show, naming the commit
# ("1.0.0 (commit 1a2b3c4)", ", modified" when the checkout has uncommitted
# changes, "commit unknown" outside a git checkout), and the source date, the
# time the executable's header and the zip's entries carry.
#
# The source date is $SOURCE_DATE_EPOCH where the caller sets it, else the
# commit's time, never the clock's: so the same commit gives the same bytes
# wherever and whenever it is built. Outside git, with no SOURCE_DATE_EPOCH,
# it is left empty and the linker takes the clock.
#
# The build runs this every time, so a new commit shows without configuring
# again; a file is written only when its content changes, so an unchanged
# commit rebuilds nothing.
#
#   cmake -DSOURCE_DIR=<dir> -DVERSION=<a.b.c> -DHEADER=<file.h>
#         -DSOURCE_DATE=<file> -P SourceRevision.cmake
cmake_minimum_required(VERSION 3.25)

function(git output)
  execute_process(COMMAND git -C ${SOURCE_DIR} ${ARGN}
                  OUTPUT_VARIABLE out
                  RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  if(status EQUAL 0)
    set(${output} "${out}" PARENT_SCOPE)
  else()
    set(${output} "" PARENT_SCOPE)
  endif()
endfunction()

# Only the project's own repository counts: its files unpacked inside some
# other checkout would otherwise name that checkout's commit.
set(commit "")
git(top rev-parse --show-toplevel)
file(REAL_PATH "${SOURCE_DIR}" source_dir)
if(top)
  file(REAL_PATH "${top}" top)
endif()
if(top STREQUAL source_dir)
  git(head log -1 --format=%H.%ct)
  if(head MATCHES "^([0-9a-f]+)\\.([0-9]+)$")
    set(commit ${CMAKE_MATCH_1})
    set(commit_time ${CMAKE_MATCH_2})
  endif()
endif()

if(commit)
  # A fixed length: git's own short form grows with the repository, and
  # would differ between clones.
  string(SUBSTRING ${commit} 0 7 short)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/uncommitted
                          ${SOURCE_DIR}
                  OUTPUT_VARIABLE changes
                  OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  if(changes)
    set(product_version "${VERSION} (commit ${short}, modified)")
  else()
    set(product_version "${VERSION} (commit ${short})")
  endif()
else()
  set(product_version "${VERSION} (commit unknown)")
  set(commit_time "")
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(source_date "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT source_date MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH=${source_date}: not a number of "
                        "seconds since 1970-01-01 00:00 UTC")
  endif()
else()
  set(source_date "${commit_time}")
endif()

file(CONFIGURE OUTPUT ${HEADER} CONTENT
     "// Made by the build (cmake/SourceRevision.cmake): what this build is.
#define TORVANEL_PRODUCT_VERSION \"${product_version}\"
" @ONLY)
file(CONFIGURE OUTPUT ${SOURCE_DATE} CONTENT "${source_date}\n" @ONLY)

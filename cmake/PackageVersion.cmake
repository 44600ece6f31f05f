# The version the package carries: the program's version, then "+" and the
# moment (UTC) of the source it is built from, as yyyymmdd.HHMMSS, so that a
# package of a later change is a later version for dpkg and apt, and one of
# an earlier change installed over it is told as a downgrade.
#
# The source's moment is, in this order:
#  - the time of the last commit, where the source is a git work tree of its
#    own (a shallow clone included: the time is the commit's, not a count);
#  - SOURCE_DATE_EPOCH, where it is set (a source without its history, as a
#    distribution's builders set it);
#  - the time of the newest source file, as a source archive keeps it (the
#    build folders and the git folder left out).
#
# Usable from a build (include() it) or as a script:
#   cmake -DSOURCE_DIR=<folder> -DUPSTREAM_VERSION=<x.y.z> -P PackageVersion.cmake
# prints the version.
cmake_policy(VERSION 3.25)

# The newest modification time (seconds since the epoch) of the source
# files under source_dir, leaving out every folder that holds a build
# (CMakeCache.txt) and the git folder.
function(_pelorn_newest_source_time source_dir out_var)
  set(_newest 0)
  file(GLOB _entries LIST_DIRECTORIES true "${source_dir}/*")
  foreach(_entry IN LISTS _entries)
    get_filename_component(_name "${_entry}" NAME)
    if(IS_DIRECTORY "${_entry}")
      if(_name STREQUAL ".git" OR EXISTS "${_entry}/CMakeCache.txt")
        continue()
      endif()
      file(GLOB_RECURSE _files LIST_DIRECTORIES false "${_entry}/*")
    else()
      set(_files "${_entry}")
    endif()
    foreach(_file IN LISTS _files)
      file(TIMESTAMP "${_file}" _time "%s" UTC)
      if(_time GREATER _newest)
        set(_newest ${_time})
      endif()
    endforeach()
  endforeach()
  set(${out_var} ${_newest} PARENT_SCOPE)
endfunction()

# pelorn_source_time(<source dir> <out var> [<git dir var> [<from var>]]):
# the source's moment, in seconds since the epoch; the third variable, where
# given, receives the git folder whose history gave it (empty otherwise),
# the fourth where the moment was taken from.
function(pelorn_source_time source_dir out_var)
  set(_time "")
  set(_git_dir "")
  find_program(PELORN_GIT git)
  mark_as_advanced(PELORN_GIT)
  if(PELORN_GIT)
    # Only the source's own history: a source archive unpacked inside some
    # other work tree (a home folder kept in git) takes nothing of it.
    execute_process(COMMAND "${PELORN_GIT}" -C "${source_dir}" rev-parse --show-toplevel --absolute-git-dir
      RESULT_VARIABLE _failed OUTPUT_VARIABLE _found ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT _failed)
      string(REPLACE "\n" ";" _found "${_found}")
      list(GET _found 0 _top)
      file(REAL_PATH "${_top}" _top)
      file(REAL_PATH "${source_dir}" _source)
      if(_top STREQUAL _source)
        execute_process(COMMAND "${PELORN_GIT}" -C "${source_dir}" log -1 --format=%ct HEAD
          RESULT_VARIABLE _failed OUTPUT_VARIABLE _commit ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT _failed AND _commit MATCHES "^[0-9]+$")
          set(_time ${_commit})
          set(_from "the last commit")
          list(GET _found 1 _git_dir)
        endif()
      endif()
    endif()
  endif()
  if(_time STREQUAL "" AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(_time $ENV{SOURCE_DATE_EPOCH})
    set(_from "SOURCE_DATE_EPOCH")
  endif()
  if(_time STREQUAL "")
    _pelorn_newest_source_time("${source_dir}" _time)
    set(_from "the newest source file")
  endif()
  set(${out_var} ${_time} PARENT_SCOPE)
  if(ARGC GREATER 2)
    set(${ARGV2} "${_git_dir}" PARENT_SCOPE)
  endif()
  if(ARGC GREATER 3)
    set(${ARGV3} "${_from}" PARENT_SCOPE)
  endif()
endfunction()

# pelorn_package_version(<source dir> <upstream version> <out var> <out time var>):
# the package's version and the source's moment it was made from.
function(pelorn_package_version source_dir upstream out_var out_time)
  pelorn_source_time("${source_dir}" _time _git_dir _from)
  # string(TIMESTAMP) formats the moment SOURCE_DATE_EPOCH holds.
  set(_saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${_time})
  string(TIMESTAMP _stamp "%Y%m%d.%H%M%S" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${_saved}")
  set(${out_var} "${upstream}+${_stamp}" PARENT_SCOPE)
  set(${out_time} ${_time} PARENT_SCOPE)
  if(CMAKE_PROJECT_NAME)
    message(STATUS "Package version: ${upstream}+${_stamp} (the moment of ${_from})")
  endif()
  # A build configured from a work tree is configured again after each
  # commit (or checkout), so that its version stays the source's.
  if(NOT _git_dir STREQUAL "" AND CMAKE_PROJECT_NAME)
    if(EXISTS "${_git_dir}/logs/HEAD")
      set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_git_dir}/logs/HEAD")
    elseif(EXISTS "${_git_dir}/HEAD")
      set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_git_dir}/HEAD")
    endif()
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE_DIR OR NOT UPSTREAM_VERSION)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<folder> -DUPSTREAM_VERSION=<x.y.z> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  pelorn_package_version("${SOURCE_DIR}" "${UPSTREAM_VERSION}" _version _time)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${_version}")
endif()

# The version the package carries: the program's version, then "+" and the
# moment (UTC) of the source it is built from, as yyyymmdd.HHMMSS, so that a
# package of a later change is a later version for dpkg and apt, and one of
# an earlier change installed over it is told as a downgrade.
#
# The source's moment is, in this order:
#  - the time of the last commit, where the source is a git work tree of its
#    own (a shallow clone included: the time is the commit's, not a count);
#    where git cannot read that history (git missing, or another user's
#    clone, which git refuses as "dubious ownership"), a warning at configure
#    time says so, with git's reason, and the rules below give the moment;
#  - the moment git wrote into cmake/SourceMoment.txt as it made a source
#    archive of a commit (`git archive`, through the export-subst attribute
#    of .gitattributes): the commit's, however the archive was unpacked or
#    copied since (with new file times: `tar --touch`, `cp -r`);
#  - SOURCE_DATE_EPOCH, where it is set (a source without its history, as a
#    distribution's builders set it);
#  - the time of the newest source file, as a source archive keeps it: never
#    of a build tree inside the source, wherever it lies, nor of a file a
#    configure writes (see _pelorn_outside_the_source).
#
# Usable from a build (include() it) or as a script:
#   cmake -DSOURCE_DIR=<folder> -DUPSTREAM_VERSION=<x.y.z> -P PackageVersion.cmake
# prints the version.
cmake_policy(VERSION 3.25)

# Whether the folder `dir` (below the source) is no part of the source: the
# git folder, the build being configured, a build tree of CMake's (it holds
# CMakeCache.txt, or CMakeFiles from its first configure on, before the
# cache is written) or a folder named as the scripts name their build trees
# (build, build-sanitize; build/ holds scripts/package's build/deb and
# build/package), at any depth. No folder of the source is named so.
function(_pelorn_outside_the_source dir out_var)
  get_filename_component(_name "${dir}" NAME)
  set(_outside FALSE)
  if(_name STREQUAL ".git" OR _name MATCHES "^build([-_.].*)?$"
     OR EXISTS "${dir}/CMakeCache.txt" OR IS_DIRECTORY "${dir}/CMakeFiles")
    set(_outside TRUE)
  elseif(NOT CMAKE_SCRIPT_MODE_FILE AND CMAKE_BINARY_DIR)
    file(REAL_PATH "${dir}" _real)
    file(REAL_PATH "${CMAKE_BINARY_DIR}" _binary)
    if(_real STREQUAL _binary)
      set(_outside TRUE)
    endif()
  endif()
  set(${out_var} ${_outside} PARENT_SCOPE)
endfunction()

# The newest modification time (seconds since the epoch) of the source
# files under source_dir, every folder that is no part of the source left
# out wherever it lies (see above), and so every file a configure writes:
# the project writes none into the source itself, only into its build.
function(_pelorn_newest_source_time source_dir out_var)
  set(_newest 0)
  set(_folders "${source_dir}")
  list(LENGTH _folders _left)
  while(_left GREATER 0)
    list(POP_FRONT _folders _folder)
    # The folder's own name is no pattern: brackets, stars and question
    # marks in it (a copy "fonte [1]") stand for themselves.
    string(REGEX REPLACE "([][*?])" "[\\1]" _literal "${_folder}")
    file(GLOB _entries LIST_DIRECTORIES true "${_literal}/*")
    foreach(_entry IN LISTS _entries)
      get_filename_component(_name "${_entry}" NAME)
      if(_name STREQUAL ".git")
        continue()  # the git folder, or a work tree's file naming it
      endif()
      if(IS_DIRECTORY "${_entry}")
        _pelorn_outside_the_source("${_entry}" _outside)
        if(NOT _outside AND NOT IS_SYMLINK "${_entry}")
          list(APPEND _folders "${_entry}")
        endif()
        continue()
      endif()
      file(TIMESTAMP "${_entry}" _time "%s" UTC)
      if(_time GREATER _newest)
        set(_newest ${_time})
      endif()
    endforeach()
    list(LENGTH _folders _left)
  endwhile()
  set(${out_var} ${_newest} PARENT_SCOPE)
endfunction()

# pelorn_source_time(<source dir> <out var> [<git dir var> [<from var>]]):
# the source's moment, in seconds since the epoch; the third variable, where
# given, receives the git folder whose history gave it (empty otherwise),
# the fourth where the moment was taken from.
function(pelorn_source_time source_dir out_var)
  set(_time "")
  set(_git_dir "")
  # Why the history of a source that is a work tree of its own could not be
  # read (git missing, another user's clone git will not read: "dubious
  # ownership"), said at configure time.
  set(_unread "")
  find_program(PELORN_GIT git)
  mark_as_advanced(PELORN_GIT)
  if(PELORN_GIT)
    # Only the source's own history: a source archive unpacked inside some
    # other work tree (a home folder kept in git) takes nothing of it.
    execute_process(COMMAND "${PELORN_GIT}" -C "${source_dir}" rev-parse --show-toplevel --absolute-git-dir
      RESULT_VARIABLE _failed OUTPUT_VARIABLE _found ERROR_VARIABLE _error OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT _failed)
      string(REPLACE "\n" ";" _found "${_found}")
      list(GET _found 0 _top)
      file(REAL_PATH "${_top}" _top)
      file(REAL_PATH "${source_dir}" _source)
      if(_top STREQUAL _source)
        execute_process(COMMAND "${PELORN_GIT}" -C "${source_dir}" log -1 --format=%ct HEAD
          RESULT_VARIABLE _failed OUTPUT_VARIABLE _commit ERROR_VARIABLE _error OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT _failed AND _commit MATCHES "^[0-9]+$")
          set(_time ${_commit})
          set(_from "the last commit")
          list(GET _found 1 _git_dir)
        else()
          set(_unread "git log failed: ${_error}")
        endif()
      endif()
    else()
      set(_unread "${_error}")
    endif()
  else()
    set(_unread "git was not found")
  endif()
  if(NOT EXISTS "${source_dir}/.git" OR NOT _time STREQUAL "")
    set(_unread "")
  endif()
  if(_time STREQUAL "" AND EXISTS "${source_dir}/cmake/SourceMoment.txt")
    # Outside an archive the file holds git's placeholder, no number.
    file(STRINGS "${source_dir}/cmake/SourceMoment.txt" _stamped LIMIT_COUNT 1 REGEX "^[0-9]+$")
    if(_stamped MATCHES "^[0-9]+$")
      set(_time ${_stamped})
      set(_from "the commit the source archive was made from")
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
  if(NOT _unread STREQUAL "")
    string(STRIP "${_unread}" _unread)
    message(WARNING "The git history of ${source_dir} could not be read, so the package version takes "
      "the moment of ${_from} in place of the last commit's:\n${_unread}")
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

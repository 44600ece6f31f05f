# The install record PelornVD.install: the installation's read-only entries
# that the start-up checks (the program folder, exactly, and the program's
# version). Written when the build assembles its program folder and, by
# `cmake --install`, for the installed folder.
function(pelorn_write_install_record file folder version)
  if(folder MATCHES "[\r\n]")
    message(FATAL_ERROR "The program folder's path holds a line break: ${folder}")
  endif()
  file(WRITE "${file}" "[SOFTWARE/Programas TZV/Pelorn Vesto Dabril]
Install_Dir=${folder}
[Uninstall/Pelorn Vesto Dabril]
DisplayVersion=${version}
")
endfunction()

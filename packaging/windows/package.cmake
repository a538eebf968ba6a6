# Run by the target windows-packages (cmake -P): installs the build into STAGE (stripped), zips
# it with its folder as VESTREL_WINDOWS_ZIP and makes the installer with makensis from NSI,
# which takes the lists of files to install and to remove that this script writes.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${STAGE} --strip
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

get_filename_component(stage_parent ${STAGE} DIRECTORY)
get_filename_component(stage_name ${STAGE} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${stage_name}
  WORKING_DIRECTORY ${stage_parent} COMMAND_ERROR_IS_FATAL ANY)

# The installer installs exactly the staged files, and its uninstaller removes exactly those
# and the folders they made (never the folder as a whole: the player may have chosen one that
# holds more). Folders go deepest first.
file(GLOB_RECURSE files RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
set(install_lines "")
set(remove_lines "")
set(folders "")
set(current_folder "-")
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  string(REPLACE "/" "\\" windows_file "${file}")
  string(REPLACE "/" "\\" windows_folder "${folder}")
  if(NOT folder STREQUAL current_folder)
    string(APPEND install_lines "SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
    set(current_folder ${folder})
    if(NOT folder STREQUAL "")
      list(APPEND folders ${windows_folder})
    endif()
  endif()
  string(APPEND install_lines "File \"${STAGE}/${file}\"\n")
  string(APPEND remove_lines "Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  string(APPEND remove_lines "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE ${stage_parent}/install-files.nsh ${install_lines})
file(WRITE ${stage_parent}/remove-files.nsh ${remove_lines})

file(REMOVE ${SETUP})
execute_process(COMMAND makensis -V2 -NOCD -DVERSION=${VERSION} -DOUTFILE=${SETUP}
  -DFILES=${stage_parent}/install-files.nsh -DREMOVE=${stage_parent}/remove-files.nsh
  -DICON=${ICON} ${NSI}
  COMMAND_ERROR_IS_FATAL ANY)

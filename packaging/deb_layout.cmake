# Run by cpack on the staged package tree before it becomes the .deb: the game moves to
# usr/games, as Debian puts games (the tools stay in usr/bin), and the manual pages are
# compressed with gzip -9n (no name, no time stamp), as Debian's policy asks.
file(GLOB_RECURSE staged_games LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/vestrel")
foreach(game IN LISTS staged_games)
  get_filename_component(bin "${game}" DIRECTORY)
  get_filename_component(usr "${bin}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${game}" "${usr}/games/vestrel")
endforeach()
file(GLOB_RECURSE staged_pages LIST_DIRECTORIES false
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man5/*.5"
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man6/*.6")
foreach(page IN LISTS staged_pages)
  execute_process(COMMAND gzip -9n "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${page} failed")
  endif()
endforeach()

# Running what a cross build (cmake/toolchains/) made. The build's own runs of its programs (the
# pack writer, the icon maker, test discovery) and ctest's runs of them get the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR from CMake; this file serves the tests that start programs
# themselves (the replay and the tool as children, the golden replays, the install tree), which
# this machine's kernel cannot start directly.
#
# VESTREL_EMULATOR: the emulator's command line as one string, for the packaging tests' shell
# scripts; VESTREL_EMULATOR_SCRIPT: emulated/run, a script that runs its arguments under the
# emulator. Both are empty in a native build.
set(VESTREL_EMULATOR "")
set(VESTREL_EMULATOR_SCRIPT "")
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " VESTREL_EMULATOR)
  set(VESTREL_EMULATOR_SCRIPT ${CMAKE_BINARY_DIR}/emulated/run)
  file(WRITE ${VESTREL_EMULATOR_SCRIPT} "#!/bin/sh\nexec ${VESTREL_EMULATOR} \"$@\"\n")
  file(CHMOD ${VESTREL_EMULATOR_SCRIPT} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# vestrel_runnable(OUT PROGRAM): the path to start PROGRAM (a program of this build) by. In a
# native build the program itself; in a cross build a script emulated/PROGRAM that hands the
# program and its arguments to the emulator, so neither the tests nor the programs they start
# change (a program started under the emulator may start another such script in turn).
function(vestrel_runnable out program)
  if(VESTREL_EMULATOR_SCRIPT STREQUAL "")
    set(${out} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${program} PARENT_SCOPE)
    return()
  endif()
  set(script ${CMAKE_BINARY_DIR}/emulated/${program})
  set(file ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${program}${CMAKE_EXECUTABLE_SUFFIX})
  file(WRITE ${script} "#!/bin/sh\nexec ${VESTREL_EMULATOR_SCRIPT} \"${file}\" \"$@\"\n")
  file(CHMOD ${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  set(${out} ${script} PARENT_SCOPE)
endfunction()

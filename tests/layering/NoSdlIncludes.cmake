# Fails when a source of the game, the platform layer or the tools includes an SDL header in any
# spelling (<SDL.h>, <SDL2/SDL.h>, "SDL_mixer.h"): those layers reach SDL through the engine only.
# Usage: cmake -DROOT=<source dir> -P NoSdlIncludes.cmake
set(found "")
foreach(layer game platform tools)
  file(GLOB_RECURSE sources ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.hpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL2/)?SDL")
    foreach(line ${lines})
      file(RELATIVE_PATH name ${ROOT} ${source})
      string(APPEND found "  ${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "SDL is the engine's business; these files include it:\n${found}")
endif()

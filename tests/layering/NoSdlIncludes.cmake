# Fails when a source outside the engine (the shared protocol, the game, the platform layer, the
# tools, the benchmarks, the fuzz targets and their tests) includes an SDL header in any spelling (<SDL.h>, <SDL2/SDL.h>,
# "SDL_mixer.h"): they reach SDL through the engine only. The engine's own tests may drive SDL.
# Usage: cmake -DROOT=<source dir> -P NoSdlIncludes.cmake
set(found "")
foreach(layer protocol game platform tools bench fuzz tests/protocol tests/game tests/platform tests/tools)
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

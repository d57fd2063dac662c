# Runs sound-synth at build time: every effect and music loop as a WAV under
# <build>/assets/Audio/. It reruns only when the tool itself changes. The names
# are the tool's (Effects.cpp, Music.cpp); tests/game/Audio checks the two agree.
set(BACTERIA_SOUND_NAMES
  Click PieceClick1_1 PieceClick1_2 PieceClick1_3 PieceClick2_1 PieceClick2_2 PieceClick2_3
  EnemyPop1 EnemyPop2 EnemyPop3 EnemyPop4 GameFound TimerWarnTick
  Hello Laugh Cry Angry Think ThumbsUp Message Win Lose Purchase ChatMessage Online
  Squeeze1 Squeeze2 SqueezeRage)
set(BACTERIA_MUSIC_NAMES m1 m2 g1 g2)

set(generated ${CMAKE_BINARY_DIR}/assets)
set(audio_files)
foreach(name ${BACTERIA_SOUND_NAMES})
  list(APPEND audio_files ${generated}/Audio/Sounds/${name}.wav)
endforeach()
foreach(name ${BACTERIA_MUSIC_NAMES})
  list(APPEND audio_files ${generated}/Audio/Music/${name}.wav)
endforeach()

# The synthesis is heavy arithmetic: optimise it even in debug builds.
target_compile_options(sound-synth_lib PRIVATE -O2)

add_custom_command(
  OUTPUT ${audio_files}
  COMMAND sound-synth ${generated} --quiet
  DEPENDS sound-synth
  COMMENT "Synthesising sounds and music"
  VERBATIM)
add_custom_target(generated_audio ALL DEPENDS ${audio_files})

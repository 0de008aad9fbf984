# libFuzzer targets, read at the end of the top directory (configure with -DKELMOR_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++).
#
# They link the program's own sources, compiled again with exceptions (the
# fake host's host_exit throws back to the fuzz entry point), with the fake
# host of fake_host.cpp in place of the POSIX platform layer.

set(fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
set(fuzz_link_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)

option(KELMOR_FUZZ_SHORT_PIPE_READS
  "Fuzz with pipes that deliver short reads in the middle of a line" ON)

get_target_property(core_sources kelmor_core SOURCES)
get_target_property(arith_sources kelmor_arith SOURCES)
list(APPEND core_sources ${arith_sources})
list(TRANSFORM core_sources PREPEND ${PROJECT_SOURCE_DIR}/)
add_library(kelmor_core_fuzz STATIC ${core_sources} ${PROJECT_SOURCE_DIR}/fuzz/fake_host.cpp)
target_include_directories(kelmor_core_fuzz PUBLIC ${PROJECT_SOURCE_DIR}/src
                           ${PROJECT_BINARY_DIR}/generated ${PROJECT_SOURCE_DIR}/tests
                           ${PROJECT_BINARY_DIR}/tests/support/generated)
target_compile_options(kelmor_core_fuzz PUBLIC ${KELMOR_WARNINGS} -fexceptions ${fuzz_flags})
if(NOT KELMOR_FUZZ_SHORT_PIPE_READS)
  target_compile_definitions(kelmor_core_fuzz PUBLIC KELMOR_FUZZ_SHORT_PIPE_READS=false)
endif()

foreach(fuzzer number_input_fuzzer dialogue_fuzzer)
  add_executable(${fuzzer} ${PROJECT_SOURCE_DIR}/fuzz/${fuzzer}.cpp)
  target_link_libraries(${fuzzer} PRIVATE kelmor_core_fuzz)
  target_link_options(${fuzzer} PRIVATE ${fuzz_link_flags})
endforeach()

# kelmor-plan's readers of channel files, frequencies and patterns, with a
# read buffer of 61 bytes so that rows come to lie across refills.
add_library(kelmor_plan_input_fuzz STATIC
  ${PROJECT_SOURCE_DIR}/src/plan/chirp.cpp
  ${PROJECT_SOURCE_DIR}/src/plan/csv_reader.cpp
  ${PROJECT_SOURCE_DIR}/src/plan/descriptors.cpp
  ${PROJECT_SOURCE_DIR}/src/plan/frequency.cpp
  ${PROJECT_SOURCE_DIR}/src/plan/pattern.cpp
  ${PROJECT_SOURCE_DIR}/src/plan/utf8.cpp)
target_include_directories(kelmor_plan_input_fuzz PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(kelmor_plan_input_fuzz PUBLIC ${KELMOR_WARNINGS} ${fuzz_flags})
target_compile_definitions(kelmor_plan_input_fuzz PRIVATE KELMOR_CSV_BUFFER_SIZE=61)
add_executable(plan_input_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/plan_input_fuzzer.cpp)
target_link_libraries(plan_input_fuzzer PRIVATE kelmor_plan_input_fuzz)
# The reader's channels are written as the reader's tests write them.
target_include_directories(plan_input_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_options(plan_input_fuzzer PRIVATE ${fuzz_link_flags})

# kelmor-plan's sheet and the pages -f pdf renders, made of hostile names:
# all of kelmor-plan but its entry point, compiled again for fuzzing.
get_target_property(plan_sources kelmor_plan_core SOURCES)
list(TRANSFORM plan_sources PREPEND ${PROJECT_SOURCE_DIR}/src/plan/)
add_library(kelmor_plan_fuzz STATIC ${plan_sources})
target_include_directories(kelmor_plan_fuzz PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(kelmor_plan_fuzz PUBLIC ${KELMOR_WARNINGS} ${fuzz_flags})
target_link_libraries(kelmor_plan_fuzz PUBLIC kelmor_arith kelmor_rig)
target_include_directories(kelmor_plan_fuzz PRIVATE ${PROJECT_BINARY_DIR}/generated/plan)
add_dependencies(kelmor_plan_fuzz kelmor-rig-profiles)
if(KELMOR_PLAN_READS_PROFILES)
  target_include_directories(kelmor_plan_fuzz SYSTEM PRIVATE ${KELMOR_TOMLPP_INCLUDE})
  target_compile_definitions(kelmor_plan_fuzz PUBLIC KELMOR_PLAN_TOML)
endif()
foreach(fuzzer plan_sheet_fuzzer plan_profile_fuzzer)
  add_executable(${fuzzer} ${PROJECT_SOURCE_DIR}/fuzz/${fuzzer}.cpp)
  target_link_libraries(${fuzzer} PRIVATE kelmor_plan_fuzz)
  target_link_options(${fuzzer} PRIVATE ${fuzz_link_flags})
endforeach()

# Replays inputs through the real program and checks its output, with the
# tests' harness.
add_executable(replay_dialogue ${PROJECT_SOURCE_DIR}/fuzz/replay_dialogue.cpp)
target_link_libraries(replay_dialogue PRIVATE kelmor_test_support)
target_compile_options(replay_dialogue PRIVATE ${KELMOR_WARNINGS})

# The sanitizer build (tests/sanitize/build.sh configures it): every object, JUCE's included, is
# built once with address and undefined-behaviour checks, and serves both the unit tests and the
# preset fuzz target. The objects also carry libFuzzer's coverage hooks, which the fuzzer needs to
# find its way and which cost the unit tests little. Any finding stops the program.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZYL_SANITIZE needs clang, for libFuzzer: configure with CMAKE_CXX_COMPILER=clang++")
endif()

add_compile_options(-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# JUCE's assertions go to juce::Logger, where the test programs turn them into test failures
# (tests/unit/TestMain.cpp). A Debug build has them switched on.
add_compile_definitions(JUCE_LOG_ASSERTIONS=1)

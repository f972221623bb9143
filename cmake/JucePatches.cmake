# Framework sources that the build compiles with a patch of this project (cmake/juce-patches/; each
# patch file begins with its reason). cmake/PatchJuceModule.cmake holds the rule; the ThreadSanitizer
# project includes this file too, so that its stress tests run the framework as it ships. Patches are
# named from this file's folder, which both projects share.
include(${CMAKE_CURRENT_LIST_DIR}/PatchJuceModule.cmake)

zyl_patch_juce_module(juce_core juce_core juce_core.cpp
    PATCHES
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_core-checked-file-names.patch
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_core-well-formed-strings.patch
    FILES
        native/juce_linux_CommonFile.cpp
        text/juce_String.cpp)

# juce_VST3Common.h is a header of this module that the VST3 client includes by its module path, which
# names the installed framework. The client's second patch (patched-vst3-common) makes it include the
# header by a path relative to itself instead: "../../juce_audio_processors/...", the copy that this
# call patches, beside the client's copy in the patched framework folder. Should that copy be missing,
# the client fails to compile rather than quietly taking the installed header. Every other source of
# the module (its hosting code included) also compiles from the copy, so all see the same header.
zyl_patch_juce_module(juce_audio_processors juce_audio_processors juce_audio_processors.cpp
    PATCHES
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_processors-vst3-mapping-by-reference.patch
    FILES
        format_types/juce_VST3Common.h)

zyl_patch_juce_module(juce_audio_plugin_client_VST3 juce_audio_plugin_client juce_audio_plugin_client_VST3.cpp
    PATCHES
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_plugin_client-checked-vst3-state.patch
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_plugin_client-patched-vst3-common.patch
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_plugin_client-vst3-shared-run-loop.patch
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_plugin_client-quiet-vst2-chunk-restore.patch
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_plugin_client-vst3-oversized-blocks-in-pieces.patch
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_plugin_client-silent-suspended-vst2.patch
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_plugin_client-vst2-state-change-display.patch
    FILES
        VST3/juce_VST3_Wrapper.cpp
        VST/juce_VST_Wrapper.cpp)

# The VST2 client is compiled from the same patched copy of the module.
zyl_compile_patched_juce_source(juce_audio_plugin_client_VST juce_audio_plugin_client juce_audio_plugin_client_VST2.cpp)

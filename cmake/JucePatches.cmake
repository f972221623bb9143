# Framework sources that the build compiles with a patch of this project (cmake/juce-patches/; each
# patch file begins with its reason). cmake/PatchJuceModule.cmake holds the rule; the ThreadSanitizer
# project includes this file too, so that its stress tests run the framework as it ships. Patches are
# named from this file's folder, which both projects share.
include(${CMAKE_CURRENT_LIST_DIR}/PatchJuceModule.cmake)

zyl_patch_juce_module(juce_core juce_core juce_core.cpp
    PATCHES
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_core-checked-file-names.patch
    FILES
        native/juce_linux_CommonFile.cpp)

zyl_patch_juce_module(juce_audio_plugin_client_VST3 juce_audio_plugin_client juce_audio_plugin_client_VST3.cpp
    PATCHES
        ${CMAKE_CURRENT_LIST_DIR}/juce-patches/juce_audio_plugin_client-checked-vst3-state.patch
    FILES
        VST3/juce_VST3_Wrapper.cpp)

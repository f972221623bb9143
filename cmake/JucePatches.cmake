# Framework sources that the build compiles with a patch of this project (cmake/juce-patches/; each
# patch file begins with its reason). The installed framework stays untouched: at configure time the
# module is copied into the build folder, the files that a patch changes are given plain line ends
# (the framework's have CR LF) and patched, and the framework's own target is pointed at the copy of
# the module's source file, so every target that uses the module compiles the patched code.
find_program(ZYL_PATCH_PROGRAM patch REQUIRED)

set(ZYL_PATCHED_JUCE_DIR ${CMAKE_BINARY_DIR}/juce-patched)

# zyl_patch_juce_module(TARGET MODULE SOURCE PATCHES patch... FILES file...)
#   TARGET: the framework's target whose interface sources hold MODULE/SOURCE; PATCHES: applied in
#   order, one fix each; FILES: the module's files that the patches change, relative to the module
#   folder.
function(zyl_patch_juce_module target module source)
    cmake_parse_arguments(PARSE_ARGV 3 ARG "" "" "PATCHES;FILES")
    set(original ${ZYL_JUCE_MODULES_DIR}/${module})
    set(copy ${ZYL_PATCHED_JUCE_DIR}/${module})
    set(stamp ${ZYL_PATCHED_JUCE_DIR}/${module}.stamp)
    # The stamp holds the patches' hashes and those of the framework files they change: copied again
    # only when one of them changed (a new patch, or the framework upgraded under this build folder),
    # so that a new configure run otherwise rebuilds nothing.
    set(patch_hash "")
    foreach(patch_file IN LISTS ARG_PATCHES)
        file(SHA256 ${patch_file} one_hash)
        string(APPEND patch_hash " ${one_hash}")
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
    endforeach()
    foreach(changed IN LISTS ARG_FILES)
        file(SHA256 ${original}/${changed} changed_hash)
        string(APPEND patch_hash " ${changed_hash}")
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${original}/${changed})
    endforeach()

    if(EXISTS ${stamp})
        file(READ ${stamp} done_hash)
    endif()

    if(NOT done_hash STREQUAL patch_hash OR NOT EXISTS ${copy}/${source})
        file(REMOVE_RECURSE ${copy})
        file(COPY ${original} DESTINATION ${ZYL_PATCHED_JUCE_DIR})

        foreach(changed IN LISTS ARG_FILES)
            file(READ ${copy}/${changed} text)
            string(REPLACE "\r\n" "\n" text "${text}")
            file(WRITE ${copy}/${changed} "${text}")
        endforeach()

        foreach(patch_file IN LISTS ARG_PATCHES)
            execute_process(COMMAND ${ZYL_PATCH_PROGRAM} --forward --batch --silent -p1 -d ${copy} -i ${patch_file}
                            RESULT_VARIABLE patch_result)
            if(NOT patch_result EQUAL 0)
                message(FATAL_ERROR "${patch_file} does not apply to ${original}")
            endif()
        endforeach()

        file(WRITE ${stamp} "${patch_hash}")
    endif()

    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${original}/${source}$" "${copy}/${source}")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${sources})
endfunction()

zyl_patch_juce_module(juce_core juce_core juce_core.cpp
    PATCHES
        ${CMAKE_SOURCE_DIR}/cmake/juce-patches/juce_core-checked-file-names.patch
        ${CMAKE_SOURCE_DIR}/cmake/juce-patches/juce_core-well-formed-strings.patch
    FILES
        native/juce_linux_CommonFile.cpp
        text/juce_String.cpp)

zyl_patch_juce_module(juce_audio_plugin_client_VST3 juce_audio_plugin_client juce_audio_plugin_client_VST3.cpp
    PATCHES
        ${CMAKE_SOURCE_DIR}/cmake/juce-patches/juce_audio_plugin_client-checked-vst3-state.patch
    FILES
        VST3/juce_VST3_Wrapper.cpp)

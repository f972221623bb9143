# The rule that compiles a framework module with this project's patches. The installed framework stays
# untouched: at configure time the module is copied into ZYL_PATCHED_JUCE_DIR, the files that a patch
# changes are given plain line ends (the framework's have CR LF) and patched, and the framework's own
# target is pointed at the copy of the module's source file, so every target that uses the module
# compiles the patched code. The copies of all patched modules sit side by side in that folder, so a
# patched source can reach a patched header of another module by a relative path.
#
# Anything that would let a build compile other sources than the patched ones stops the configure:
# a patch that does not apply exactly (no fuzz), a source that the target does not hold, a patch file
# that is missing.
find_program(ZYL_PATCH_PROGRAM patch REQUIRED)

if(NOT ZYL_PATCHED_JUCE_DIR)
    set(ZYL_PATCHED_JUCE_DIR ${CMAKE_BINARY_DIR}/juce-patched)
endif()

# A fingerprint of every file of the installed module, names and contents: a package update that
# changes any file of the module, not only a patched one, makes the copy stale, since the copy's
# sources would otherwise be compiled against the new framework's headers of the other modules.
function(zyl_juce_module_fingerprint module_dir result)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${module_dir} ${module_dir}/*)
    list(SORT files)
    set(listing "")
    foreach(file_name IN LISTS files)
        file(SHA256 ${module_dir}/${file_name} file_hash)
        string(APPEND listing "${file_name} ${file_hash}\n")
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${module_dir}/${file_name})
    endforeach()
    string(SHA256 fingerprint "${listing}")
    set(${result} ${fingerprint} PARENT_SCOPE)
endfunction()

# Copies the module afresh and applies the patches to the copy; any patch that does not apply exactly
# stops the configure.
function(zyl_make_patched_juce_module original copy patches changed_files)
    file(REMOVE_RECURSE ${copy})
    get_filename_component(copy_parent ${copy} DIRECTORY)
    file(COPY ${original} DESTINATION ${copy_parent})

    foreach(changed IN LISTS changed_files)
        if(NOT EXISTS ${copy}/${changed})
            message(FATAL_ERROR "${changed}, named as a file that a patch changes, is not in ${original}")
        endif()
        file(READ ${copy}/${changed} text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE ${copy}/${changed} "${text}")
    endforeach()

    # No fuzz: a hunk whose context changed in a framework update must fail, not land in a place that
    # merely looks similar.
    foreach(patch_file IN LISTS patches)
        execute_process(COMMAND ${ZYL_PATCH_PROGRAM} --forward --batch --fuzz=0 --no-backup-if-mismatch -p1
                                -d ${copy} -i ${patch_file}
                        RESULT_VARIABLE patch_result
                        OUTPUT_VARIABLE patch_output
                        ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            file(REMOVE_RECURSE ${copy})
            message(FATAL_ERROR "${patch_file} does not apply exactly to ${original}:\n${patch_output}")
        endif()
    endforeach()
endfunction()

# zyl_patch_juce_module(TARGET MODULE SOURCE PATCHES patch... FILES file...)
#   TARGET: the framework's target whose interface sources hold MODULE/SOURCE; PATCHES: applied in
#   order, one fix each; FILES: the module's files that the patches change, relative to the module
#   folder.
function(zyl_patch_juce_module target module source)
    cmake_parse_arguments(PARSE_ARGV 3 ARG "" "" "PATCHES;FILES")
    set(original ${ZYL_JUCE_MODULES_DIR}/${module})
    set(copy ${ZYL_PATCHED_JUCE_DIR}/${module})
    set(stamp ${ZYL_PATCHED_JUCE_DIR}/${module}.stamp)

    # The stamp holds the fingerprint of the installed module, the patches and the patched files'
    # names: the copy is made again only when one of them changed, so that a new configure run
    # otherwise rebuilds nothing.
    zyl_juce_module_fingerprint(${original} wanted)
    foreach(patch_file IN LISTS ARG_PATCHES)
        if(NOT EXISTS ${patch_file})
            message(FATAL_ERROR "The framework patch ${patch_file} does not exist")
        endif()
        file(SHA256 ${patch_file} patch_hash)
        string(APPEND wanted " ${patch_hash}")
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
    endforeach()
    string(APPEND wanted " ${ARG_FILES}")

    set(done "")
    if(EXISTS ${stamp})
        file(READ ${stamp} done)
    endif()

    if(NOT done STREQUAL wanted OR NOT EXISTS ${copy}/${source})
        file(REMOVE ${stamp})
        zyl_make_patched_juce_module(${original} ${copy} "${ARG_PATCHES}" "${ARG_FILES}")
        file(WRITE ${stamp} "${wanted}")
    endif()

    zyl_compile_patched_juce_source(${target} ${module} ${source})
endfunction()

# zyl_compile_patched_juce_source(TARGET MODULE SOURCE)
#   Points TARGET at the patched copy of MODULE/SOURCE, for a second framework target compiled from a
#   module that zyl_patch_juce_module already copied (the VST2 and VST3 clients share one module).
function(zyl_compile_patched_juce_source target module source)
    set(original ${ZYL_JUCE_MODULES_DIR}/${module})
    set(copy ${ZYL_PATCHED_JUCE_DIR}/${module})

    # The path is compared as a string: a framework path may hold characters that a regular
    # expression reads as operators (a "+" in a version folder).
    get_target_property(sources ${target} INTERFACE_SOURCES)
    set(swapped "")
    set(found FALSE)
    foreach(one_source IN LISTS sources)
        if(one_source STREQUAL "${original}/${source}")
            set(one_source ${copy}/${source})
            set(found TRUE)
        endif()
        list(APPEND swapped ${one_source})
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "${target} does not compile ${original}/${source}: the patched copy could not take its place")
    endif()
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${swapped})
endfunction()

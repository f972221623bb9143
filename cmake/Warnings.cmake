# Warnings are errors in the project's own sources, whichever folder they are added to later. JUCE's
# module sources, compiled into the same targets, keep their warnings as warnings: the option is set
# on our files only, in every folder that defines targets.
if(NOT ZYL_WARNINGS_AS_ERRORS)
    return()
endif()

file(GLOB_RECURSE ZYL_OWN_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/engine/*.cpp
    ${CMAKE_SOURCE_DIR}/filesystem/*.cpp
    ${CMAKE_SOURCE_DIR}/processor/*.cpp
    ${CMAKE_SOURCE_DIR}/editor/*.cpp
    ${CMAKE_SOURCE_DIR}/presets/*.cpp
    ${CMAKE_SOURCE_DIR}/plugins/*.cpp
    ${CMAKE_SOURCE_DIR}/clap/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/*.cpp
    ${CMAKE_SOURCE_DIR}/bench/*.cpp)

# Source properties belong to the folder that defines the target, so collect every folder.
function(zyl_collect_folders folder result)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    set(folders ${folder})
    foreach(child IN LISTS children)
        zyl_collect_folders(${child} below)
        list(APPEND folders ${below})
    endforeach()
    set(${result} ${folders} PARENT_SCOPE)
endfunction()

zyl_collect_folders(${CMAKE_SOURCE_DIR} ZYL_TARGET_FOLDERS)
set_property(SOURCE ${ZYL_OWN_SOURCES} DIRECTORY ${ZYL_TARGET_FOLDERS} APPEND PROPERTY COMPILE_OPTIONS -Werror)

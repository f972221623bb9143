# Where `cmake --install` puts the three plug-ins is decided when installing, not when configuring,
# so one build can be installed by any user and by a package build:
#
#   cmake --install BUILD
#       for whoever runs it: ~/.vst3/ZYL-Krin.vst3, ~/.vst/ZYL-Krin.so and ~/.clap/ZYL-Krin.clap,
#       with ~ the HOME of the installing process;
#   cmake --install BUILD --component system [--prefix PREFIX]
#       system-wide: PREFIX/lib/vst3, PREFIX/lib/vst and PREFIX/lib/clap, the folders Linux hosts scan;
#       PREFIX is CMAKE_INSTALL_PREFIX, /usr unless configured otherwise.
#
# Both honour DESTDIR. The rules run file(INSTALL) from install code, so that HOME and the prefix are
# read by the install script when it runs.

set(ZYL_INSTALLED_PLUGINS "${ZYL_VST3_PATH}" "${ZYL_VST2_PATH}" "$<TARGET_FILE:ZylKrin_CLAP>")
set(ZYL_PLUGIN_FOLDERS vst3 vst clap)

# Installs every plug-in into ROOT<folder>, ROOT being read when the install script runs.
function(zyl_install_plugins component root)
    foreach(plugin folder IN ZIP_LISTS ZYL_INSTALLED_PLUGINS ZYL_PLUGIN_FOLDERS)
        install(CODE "file(INSTALL \"${plugin}\" DESTINATION \"${root}${folder}\" USE_SOURCE_PERMISSIONS)"
                COMPONENT ${component} ${ARGN})
    endforeach()
endfunction()

install(CODE [[
    if("$ENV{HOME}" STREQUAL "")
        message(FATAL_ERROR "HOME is not set: cannot tell whose ~/.vst3, ~/.vst and ~/.clap to install into")
    endif()]]
    COMPONENT user)
zyl_install_plugins(user "\$ENV{HOME}/.")
zyl_install_plugins(system "\${CMAKE_INSTALL_PREFIX}/lib/" EXCLUDE_FROM_ALL)

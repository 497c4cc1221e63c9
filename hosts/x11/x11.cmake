# The Linux hack: its pure rules (also for the unit tests), its host over the shared loop, the
# program, and where it is installed.
find_package(X11 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS GLX)

set(x11_dir ${CMAKE_SOURCE_DIR}/hosts/x11)
add_library(gyrolith_x11_rules STATIC ${x11_dir}/rules/hack_options.cpp
            ${x11_dir}/rules/window_choice.cpp)
target_link_libraries(gyrolith_x11_rules PUBLIC gyrolith_hosts_common)
gyrolith_public_headers(gyrolith_x11_rules hosts/x11/rules/hack_options.h
  hosts/x11/rules/window_choice.h)

# The host but its entry, for the shipped hack and its measuring build alike.
add_library(gyrolith_x11_host STATIC ${x11_dir}/glx_context.cpp ${x11_dir}/hack_run.cpp
            ${x11_dir}/x_connection.cpp ${x11_dir}/x_events.cpp
            ${x11_dir}/x_window.cpp)
target_link_libraries(gyrolith_x11_host PUBLIC gyrolith_x11_rules gyrolith_posix_host
                      gyrolith_hosts_common gyrolith_core gyrolith_platform_posix OpenGL::GLX X11::X11)
gyrolith_public_headers(gyrolith_x11_host hosts/x11/hack_run.h)

add_executable(gyrolith ${x11_dir}/entry.cpp)
target_link_libraries(gyrolith PRIVATE gyrolith_x11_host)

# Where Debian's xscreensaver looks for hacks and their settings descriptions; make install and
# the .deb both take these.
include(GNUInstallDirs)
install(TARGETS gyrolith RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES ${x11_dir}/gyrolith.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
# Section 6 as Debian's hacks, for man gyrolith and the settings' Documentation button; the
# desktop entry through which mate-screensaver lists it.
install(FILES ${x11_dir}/gyrolith.6x DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# Its Exec names the hack where this install puts it (cmake --install --prefix, as make install
# gives it, included).
install(CODE "set(hack \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/gyrolith\")
  configure_file(${x11_dir}/gyrolith.desktop.in ${CMAKE_BINARY_DIR}/gyrolith.desktop @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/gyrolith.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE.freeglut
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

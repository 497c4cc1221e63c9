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
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE.freeglut
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

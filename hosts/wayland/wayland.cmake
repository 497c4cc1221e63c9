# The Wayland host: its pure rules (also for the unit tests), the protocol code wayland-scanner
# makes, its host over the shared loop, the program and where it is installed. Apart from the
# X11 hack, which needs none of the Wayland libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(wayland REQUIRED IMPORTED_TARGET wayland-client wayland-egl egl)
# The lock's prompt reads keys through the compositor's keymap.
pkg_check_modules(xkbcommon REQUIRED IMPORTED_TARGET xkbcommon)
pkg_get_variable(wayland_scanner wayland-scanner wayland_scanner)
pkg_get_variable(wayland_protocols wayland-protocols pkgdatadir)

# The layer-shell protocol comes from Debian's wlroots source (scripts/fetch_sources.sh
# fetches it), xdg-shell (which its popups name) from wayland-protocols.
gyrolith_debian_source(wlroots_source wlroots protocol/wlr-layer-shell-unstable-v1.xml)

# The client code of `protocol` (an XML file) in wayland_protocols/, as gyrolith_protocol_<name>.
set(protocol_dir ${CMAKE_BINARY_DIR}/wayland_protocols)
file(MAKE_DIRECTORY ${protocol_dir})
function(gyrolith_wayland_protocol name xml)
  add_custom_command(
    OUTPUT ${protocol_dir}/${name}-client-protocol.h ${protocol_dir}/${name}-protocol.c
    COMMAND ${wayland_scanner} client-header ${xml} ${protocol_dir}/${name}-client-protocol.h
    COMMAND ${wayland_scanner} private-code ${xml} ${protocol_dir}/${name}-protocol.c
    DEPENDS ${xml} VERBATIM)
  set(${name}_sources ${protocol_dir}/${name}-client-protocol.h ${protocol_dir}/${name}-protocol.c
      PARENT_SCOPE)
endfunction()
gyrolith_wayland_protocol(wlr-layer-shell-unstable-v1
  ${wlroots_source}/protocol/wlr-layer-shell-unstable-v1.xml)
gyrolith_wayland_protocol(xdg-shell ${wayland_protocols}/stable/xdg-shell/xdg-shell.xml)
gyrolith_wayland_protocol(presentation-time
  ${wayland_protocols}/stable/presentation-time/presentation-time.xml)
gyrolith_wayland_protocol(viewporter ${wayland_protocols}/stable/viewporter/viewporter.xml)
gyrolith_wayland_protocol(fractional-scale-v1
  ${wayland_protocols}/staging/fractional-scale/fractional-scale-v1.xml)
gyrolith_wayland_protocol(ext-session-lock-v1
  ${wayland_protocols}/staging/ext-session-lock/ext-session-lock-v1.xml)

set(wayland_dir ${CMAKE_SOURCE_DIR}/hosts/wayland)
add_library(gyrolith_wayland_rules STATIC ${wayland_dir}/rules/layer_options.cpp
            ${wayland_dir}/rules/buffer_size.cpp ${wayland_dir}/rules/pointer_rule.cpp
            ${wayland_dir}/rules/lock_prompt.cpp)
target_link_libraries(gyrolith_wayland_rules PUBLIC gyrolith_hosts_common)
gyrolith_public_headers(gyrolith_wayland_rules hosts/wayland/rules/layer_options.h
                        hosts/wayland/rules/buffer_size.h hosts/wayland/rules/pointer_rule.h
                        hosts/wayland/rules/lock_prompt.h)

# The host but its entry. It shares the hack's process and signals (hosts/posix) and its
# options and frame-rate overlay (hosts/common), none of which needs X.
add_library(gyrolith_wayland_host STATIC ${wayland_dir}/egl_display.cpp ${wayland_dir}/layer_run.cpp
            ${wayland_dir}/layer_screen.cpp ${wayland_dir}/output_timing.cpp
            ${wayland_dir}/session_lock.cpp ${wayland_dir}/lock_prompt_draw.cpp
            ${wayland_dir}/surface_scale.cpp ${wayland_dir}/wl_connection.cpp ${wayland_dir}/wl_input.cpp
            ${wlr-layer-shell-unstable-v1_sources} ${xdg-shell_sources} ${viewporter_sources}
            ${fractional-scale-v1_sources} ${presentation-time_sources}
            ${ext-session-lock-v1_sources})
target_include_directories(gyrolith_wayland_host PRIVATE ${protocol_dir})
target_link_libraries(gyrolith_wayland_host PUBLIC gyrolith_wayland_rules gyrolith_posix_host
                      gyrolith_hosts_common
                      gyrolith_core gyrolith_platform_posix PkgConfig::wayland
                      gyrolith_posix_lock PkgConfig::xkbcommon)
gyrolith_public_headers(gyrolith_wayland_host hosts/wayland/layer_run.h)

add_executable(gyrolith-wayland ${wayland_dir}/entry.cpp)
target_link_libraries(gyrolith-wayland PRIVATE gyrolith_wayland_host)

include(GNUInstallDirs)
install(TARGETS gyrolith-wayland RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${wayland_dir}/gyrolith-wayland.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE.wayland DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The lock's PAM service. PAM reads services from /etc/pam.d (and the distribution's
# /usr/lib/pam.d) whatever the prefix, so it goes there, under DESTDIR; the package installs its
# own copy (debian/gyrolith-wayland.pam).
set(GYROLITH_PAM_DIR /etc/pam.d CACHE PATH "Where the lock's PAM service file is installed")
install(FILES ${wayland_dir}/gyrolith-wayland.pam DESTINATION ${GYROLITH_PAM_DIR}
        RENAME gyrolith-wayland)

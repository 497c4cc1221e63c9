# The Win32 host: its library (everything but the entry, for the shipped saver and the builds
# that measure or test it) and the shipped gyrolith.scr with its resources.
set(win32_dir ${CMAKE_SOURCE_DIR}/hosts/win32)
add_library(gyrolith_win32_host STATIC ${win32_dir}/close_protocol.cpp ${win32_dir}/dialog_dpi.cpp ${win32_dir}/frame_wait.cpp
            ${win32_dir}/monitor_views.cpp ${win32_dir}/password.cpp ${win32_dir}/saver_process.cpp
            ${win32_dir}/saver_settings.cpp ${win32_dir}/saver_window.cpp
            ${win32_dir}/settings_dialog.cpp ${win32_dir}/setup_failure.cpp
            ${win32_dir}/wgl_context.cpp ${win32_dir}/win32_host.cpp
            ${win32_dir}/window_events.cpp)
gyrolith_public_headers(gyrolith_win32_host hosts/win32/close_protocol.h hosts/win32/run_mode.h
  hosts/win32/saver_process.h hosts/win32/saver_settings.h
  hosts/win32/win32_host.h)
# Public for the win32 tests of the dialog's links; kept from windres, whose shell would
# take an address's "&" or "?" for its own.
target_compile_definitions(gyrolith_win32_host PUBLIC
  $<$<COMPILE_LANGUAGE:CXX>:GYROLITH_HOMEPAGE="${GYROLITH_HOMEPAGE}">
  $<$<COMPILE_LANGUAGE:CXX>:GYROLITH_CONTACT="${GYROLITH_CONTACT}">)
target_link_libraries(gyrolith_win32_host PUBLIC gyrolith_win32_rules gyrolith_hosts_common gyrolith_core
                      gyrolith_platform_win32 user32 advapi32)

set(static_link -static -static-libgcc -static-libstdc++)

# The version resource's copyright line is the licence's own.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright " LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

# windres hands its -D options to the preprocessor through a shell, which eats one level of
# quotes: the escaped quotes survive it and keep the credit lines string literals.
set(rc_defines
  -I${CMAKE_SOURCE_DIR}/resources
  -DGYROLITH_CREDIT_AUTHOR=\\"${GYROLITH_CREDIT_AUTHOR}\\"
  -DGYROLITH_CREDIT_CONTACT=\\"${GYROLITH_CREDIT_CONTACT}\\"
  -DGYROLITH_CREDIT_WEB=\\"${GYROLITH_CREDIT_WEB}\\"
  -DGYROLITH_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  -DGYROLITH_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  -DGYROLITH_VERSION_PATCH=${PROJECT_VERSION_PATCH}
  -DGYROLITH_VERSION=\\"${PROJECT_VERSION}\\"
  -DGYROLITH_COPYRIGHT=\\"${copyright_line}\\")
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")

add_executable(gyrolith WIN32 ${win32_dir}/entry.cpp ${CMAKE_SOURCE_DIR}/resources/gyrolith.rc)
set_target_properties(gyrolith PROPERTIES OUTPUT_NAME gyrolith SUFFIX .scr)
target_link_libraries(gyrolith PRIVATE gyrolith_win32_host ${static_link})
# No link time in the PE header: the same sources give the same file.
target_link_options(gyrolith PRIVATE -s -Wl,--no-insert-timestamp)
target_compile_options(gyrolith PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_defines}>)
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/gyrolith.rc PROPERTIES
  OBJECT_DEPENDS "${present_picture_paths};${CMAKE_SOURCE_DIR}/resources/gyrolith.ico;${CMAKE_SOURCE_DIR}/resources/gyrolith.manifest;${CMAKE_SOURCE_DIR}/resources/resource.h")

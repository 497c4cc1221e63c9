# Windows build: the shipped gyrolith.scr, the win32 test layer and the Wine test tools.
# No freeglut library: the solids' geometry is compiled into the core (CMakeLists.txt).
add_compile_definitions(FREEGLUT_STATIC WIN32_LEAN_AND_MEAN)
target_link_libraries(gyrolith_core PUBLIC glu32 opengl32 gdi32 winmm)

add_library(gyrolith_platform_win32 STATIC platform/win32/clock.cpp ${system_clock}
            platform/win32/picture.cpp
            ${platform_common})
target_include_directories(gyrolith_platform_win32 PUBLIC ${root_include} ${gl_include})
target_link_libraries(gyrolith_platform_win32 PUBLIC winmm gdi32)

# The Win32 host but its entry: window and loop, events, settings, dialog, password.
add_library(gyrolith_host STATIC hosts/win32/password.cpp hosts/win32/win32_host.cpp
            hosts/win32/close_protocol.cpp hosts/win32/saver_settings.cpp hosts/win32/saver_window.cpp hosts/win32/settings_dialog.cpp
            hosts/win32/swap_interval.cpp hosts/win32/window_events.cpp)
target_include_directories(gyrolith_host PUBLIC ${root_include})
# Public for the win32 tests of the dialog's links; kept from windres, whose shell would
# take an address's "&" or "?" for its own.
target_compile_definitions(gyrolith_host PUBLIC
  $<$<COMPILE_LANGUAGE:CXX>:GYROLITH_HOMEPAGE="${GYROLITH_HOMEPAGE}">
  $<$<COMPILE_LANGUAGE:CXX>:GYROLITH_CONTACT="${GYROLITH_CONTACT}">)
target_link_libraries(gyrolith_host PUBLIC gyrolith_session gyrolith_win32_rules gyrolith_host_shared gyrolith_core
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

add_executable(gyrolith WIN32 hosts/win32/entry.cpp resources/gyrolith.rc)
set_target_properties(gyrolith PROPERTIES OUTPUT_NAME gyrolith SUFFIX .scr)
target_link_libraries(gyrolith PRIVATE gyrolith_host ${static_link})
# No link time in the PE header: the same sources give the same file.
target_link_options(gyrolith PRIVATE -s -Wl,--no-insert-timestamp)
target_compile_options(gyrolith PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_defines}>)
set_source_files_properties(resources/gyrolith.rc PROPERTIES
  OBJECT_DEPENDS "${present_picture_paths};${CMAKE_SOURCE_DIR}/resources/gyrolith.ico;${CMAKE_SOURCE_DIR}/resources/gyrolith.manifest;${CMAKE_SOURCE_DIR}/resources/resource.h")

# GoogleTest for Windows from the source tree that Debian's googletest package installs.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(win32_test_sources
  tests/win32/clock_test.cpp tests/win32/picture_reader_test.cpp tests/win32/settings_registry_test.cpp
  tests/win32/scene_gl_test.cpp tests/win32/settings_dialog_test.cpp tests/win32/window_events_test.cpp)
# The camera bit test runs here too, against the native build's table.
add_executable(win32_tests ${win32_test_sources} resources/gyrolith.rc
               tests/unit/camera_bits_test.cpp tests/support/camera_table.cpp)
target_link_libraries(win32_tests PRIVATE gyrolith_host gyrolith_embedded_pictures gtest_main ole32 shell32
                      ${static_link})
target_compile_options(win32_tests PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_defines}>)
# The dialog test compares the credit lines with the configured texts.
target_compile_definitions(win32_tests PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:GYROLITH_CREDIT_AUTHOR="${GYROLITH_CREDIT_AUTHOR}">
  $<$<COMPILE_LANGUAGE:CXX>:GYROLITH_CREDIT_CONTACT="${GYROLITH_CREDIT_CONTACT}">
  $<$<COMPILE_LANGUAGE:CXX>:GYROLITH_CREDIT_WEB="${GYROLITH_CREDIT_WEB}">)

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/wine/wine_tools.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/wine/wine_tools.cmake)
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/bench/bench.cmake)
  include(${CMAKE_SOURCE_DIR}/bench/bench.cmake)
endif()

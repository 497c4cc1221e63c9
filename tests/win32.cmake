# The Windows build's tests: the win32 layer (GoogleTest, against the real registry and Win32
# calls) and the Wine layer's tools; make wine runs both under Wine (tests/wine/run.sh).
# GoogleTest for Windows from the source tree that Debian's googletest package installs.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(win32_test_sources
  tests/win32/clock_test.cpp tests/win32/picture_reader_test.cpp tests/win32/settings_registry_test.cpp
  tests/win32/scene_gl_test.cpp tests/win32/settings_dialog_test.cpp tests/win32/window_events_test.cpp)
# The camera bit test runs here too, against the native build's table.
# The tests see the whole tree; the libraries only each other's public headers.
add_executable(win32_tests ${win32_test_sources} resources/gyrolith.rc
               tests/unit/camera_bits_test.cpp tests/support/camera_table.cpp)
target_link_libraries(win32_tests PRIVATE gyrolith_win32_host gyrolith_platform_common gtest_main ole32 shell32
                      ${static_link})
target_include_directories(win32_tests PRIVATE ${root_include})
target_compile_options(win32_tests PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_defines}>)
# The dialog test compares the credit lines with the configured texts.
target_compile_definitions(win32_tests PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:GYROLITH_CREDIT_AUTHOR="${GYROLITH_CREDIT_AUTHOR}">
  $<$<COMPILE_LANGUAGE:CXX>:GYROLITH_CREDIT_CONTACT="${GYROLITH_CREDIT_CONTACT}">
  $<$<COMPILE_LANGUAGE:CXX>:GYROLITH_CREDIT_WEB="${GYROLITH_CREDIT_WEB}">)

include(${CMAKE_SOURCE_DIR}/tests/wine/wine_tools.cmake)

# Windows build: the platform, the Win32 host with the shipped gyrolith.scr
# (hosts/win32/win32.cmake), the win32 test layer and the Wine test tools.
# No freeglut library: the solids' geometry is compiled into the core (CMakeLists.txt).
add_compile_definitions(FREEGLUT_STATIC WIN32_LEAN_AND_MEAN)
target_link_libraries(gyrolith_core PUBLIC glu32 opengl32 gdi32)

add_library(gyrolith_platform_win32 STATIC platform/win32/clock.cpp platform/win32/picture.cpp)
target_include_directories(gyrolith_platform_win32 PRIVATE ${root_include})
target_link_libraries(gyrolith_platform_win32 PUBLIC gdi32)

include(${CMAKE_SOURCE_DIR}/hosts/win32/win32.cmake)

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

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/wine/wine_tools.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/wine/wine_tools.cmake)
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/bench/bench.cmake)
  include(${CMAKE_SOURCE_DIR}/bench/bench.cmake)
endif()

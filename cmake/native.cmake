# Native build: the portable core against Mesa, the unit and gl test layers.
find_package(OpenGL REQUIRED)
find_package(GTest REQUIRED)
find_library(GLUT_LIBRARY NAMES glut REQUIRED)

add_library(gyrolith_platform_posix STATIC platform/posix/clock.cpp
            platform/common/embedded_picture_reader.cpp)
target_include_directories(gyrolith_platform_posix PRIVATE ${root_include})
target_link_libraries(gyrolith_platform_posix PUBLIC gyrolith_platform_common)

# Tests run the scene on a clock they set themselves.
add_library(gyrolith_platform_fake STATIC platform/fake/clock.cpp
            platform/common/embedded_picture_reader.cpp)
gyrolith_public_headers(gyrolith_platform_fake platform/fake/fake_clock.h)
target_link_libraries(gyrolith_platform_fake PUBLIC gyrolith_platform_common)

target_link_libraries(gyrolith_core PUBLIC OpenGL::GL OpenGL::GLU m)
# The test windows are GLUT's; the core itself needs no GLUT.
set(glut_window_libraries ${GLUT_LIBRARY})

# What the two Linux hosts share that only a POSIX system has: the process and its end signals.
add_library(gyrolith_posix_host STATIC hosts/posix/process_signals.cpp)
gyrolith_public_headers(gyrolith_posix_host hosts/posix/process_signals.h)

include(${CMAKE_SOURCE_DIR}/hosts/x11/x11.cmake)
include(${CMAKE_SOURCE_DIR}/hosts/wayland/wayland.cmake)
# The shipped hack's own build (build/linux) stops here: no tests, tools or benchmarks.
if(GYROLITH_HACK_ONLY)
  return()
endif()

enable_testing()

set(unit_sources
  tests/unit/camera_bits_test.cpp tests/unit/camera_test.cpp tests/unit/clock_test.cpp
  tests/unit/close_rules_test.cpp tests/unit/command_line_test.cpp tests/unit/display_power_test.cpp
  tests/unit/followers_test.cpp tests/unit/frame_pace_test.cpp tests/unit/gl_extensions_test.cpp
  tests/unit/hack_options_test.cpp tests/unit/lights_test.cpp tests/unit/long_run_test.cpp
  tests/unit/monitor_layout_test.cpp tests/unit/pictures_test.cpp tests/unit/preview_sight_test.cpp
  tests/unit/random_test.cpp
  tests/unit/scene_setup_test.cpp tests/unit/shadow_test.cpp tests/unit/stage_test.cpp
  tests/unit/layer_options_test.cpp tests/unit/wayland_rules_test.cpp)
# Tests, tools and measuring builds see the whole tree; the libraries only each other's
# public headers.
add_executable(unit_tests ${unit_sources} tests/support/camera_table.cpp)
target_include_directories(unit_tests PRIVATE ${root_include})
target_link_libraries(unit_tests PRIVATE gyrolith_win32_rules gyrolith_hosts_common gyrolith_x11_rules
                      gyrolith_wayland_rules
                      gyrolith_core gyrolith_platform_fake GTest::gtest_main)

set(gl_sources
  tests/gl/fps_overlay_gl_test.cpp tests/gl/frame_gl_test.cpp tests/gl/frame_loop_gl_test.cpp
  tests/gl/golden_frames_gl_test.cpp
  tests/gl/instrument_gl_test.cpp tests/gl/monitor_views_gl_test.cpp
  tests/gl/scene_setup_gl_test.cpp tests/gl/screens_loop_gl_test.cpp tests/gl/soak_gl_test.cpp)
add_executable(gl_tests ${gl_sources} tests/support/gl_context.cpp)
target_include_directories(gl_tests PRIVATE ${root_include})
target_link_libraries(gl_tests PRIVATE gyrolith_hosts_common gyrolith_core gyrolith_platform_fake
                      GTest::gtest_main ${CMAKE_DL_LIBS} ${glut_window_libraries})

# The native layers for ctest, as make unit and make gl run them.
set(lsan_options LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp)
add_test(NAME unit COMMAND unit_tests)
add_test(NAME gl COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:gl_tests>)
set_tests_properties(unit gl PROPERTIES ENVIRONMENT "${lsan_options}")

# Native tools, one source each.
foreach(name camera_table frame_shot instrument_shot)
  add_executable(${name} tools/${name}.cpp)
  target_include_directories(${name} PRIVATE ${root_include})
  target_link_libraries(${name} PRIVATE gyrolith_hosts_common gyrolith_core gyrolith_platform_fake
                        ${glut_window_libraries})
endforeach()
target_sources(camera_table PRIVATE tests/support/camera_table.cpp)

if(EXISTS ${CMAKE_SOURCE_DIR}/bench/bench.cmake)
  include(${CMAKE_SOURCE_DIR}/bench/bench.cmake)
endif()

# The native test layers and tools: unit (pure logic), gl (the core and the loop against a real
# Mesa context in a GLUT window under Xvfb), the Wayland layer's helper programs, each native
# layer registered with ctest (CMakePresets.json has test presets that run them).
find_package(GTest REQUIRED)
# The gl tests' and tools' windows are GLUT's; the core and the shipped programs need no GLUT.
find_library(GLUT_LIBRARY NAMES glut)

enable_testing()
set(lsan_options LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp)

set(unit_sources
  tests/unit/camera_bits_test.cpp tests/unit/camera_test.cpp tests/unit/clock_test.cpp
  tests/unit/close_rules_test.cpp tests/unit/command_line_test.cpp tests/unit/display_power_test.cpp
  tests/unit/display_refresh_test.cpp
  tests/unit/followers_test.cpp tests/unit/frame_pace_test.cpp tests/unit/gl_extensions_test.cpp
  tests/unit/lights_test.cpp tests/unit/long_run_test.cpp tests/unit/monitor_layout_test.cpp
  tests/unit/pictures_test.cpp tests/unit/preview_sight_test.cpp tests/unit/program_options_test.cpp
  tests/unit/random_test.cpp tests/unit/scene_setup_test.cpp tests/unit/shadow_test.cpp
  tests/unit/stage_test.cpp)
set(unit_libraries gyrolith_win32_rules gyrolith_hosts_common)
# Each host's rules are tested where that host is built.
if(GYROLITH_X11)
  list(APPEND unit_sources tests/unit/hack_options_test.cpp)
  list(APPEND unit_libraries gyrolith_x11_rules)
endif()
if(GYROLITH_WAYLAND)
  list(APPEND unit_sources tests/unit/layer_options_test.cpp tests/unit/wayland_rules_test.cpp
       tests/unit/lock_prompt_test.cpp tests/unit/password_buffer_test.cpp
       tests/unit/pam_check_test.cpp)
  list(APPEND unit_libraries gyrolith_wayland_rules gyrolith_posix_lock)
endif()
# Tests, tools and measuring builds see the whole tree; the libraries only each other's
# public headers.
add_executable(unit_tests ${unit_sources} tests/support/camera_table.cpp)
target_include_directories(unit_tests PRIVATE ${root_include})
target_compile_definitions(unit_tests PRIVATE GYROLITH_VERSION="${PROJECT_VERSION}")
target_link_libraries(unit_tests PRIVATE ${unit_libraries} gyrolith_core gyrolith_platform_fake
                      GTest::gtest_main)
if(GYROLITH_WAYLAND)
  # A PAM module of the tests' own, which compares the password it receives with a file.
  add_library(pam_expect MODULE tests/unit/pam_expect_module.c)
  set_target_properties(pam_expect PROPERTIES PREFIX "")
  target_link_libraries(pam_expect PRIVATE PkgConfig::linux_pam)
  add_dependencies(unit_tests pam_expect)
  target_compile_definitions(unit_tests PRIVATE
                             GYROLITH_PAM_EXPECT_MODULE="$<TARGET_FILE:pam_expect>")
endif()
add_test(NAME unit COMMAND unit_tests)
set_tests_properties(unit PROPERTIES ENVIRONMENT "${lsan_options}")

if(GLUT_LIBRARY)
  set(gl_sources
    tests/gl/fps_overlay_gl_test.cpp tests/gl/frame_gl_test.cpp tests/gl/frame_loop_gl_test.cpp
    tests/gl/golden_frames_gl_test.cpp tests/gl/instrument_gl_test.cpp
    tests/gl/monitor_views_gl_test.cpp tests/gl/scene_setup_gl_test.cpp
    tests/gl/screens_loop_gl_test.cpp tests/gl/soak_gl_test.cpp)
  set(gl_libraries gyrolith_null_host)
  # Each host's drawing is tested where that host is built.
  if(GYROLITH_WAYLAND)
    list(APPEND gl_sources tests/gl/lock_prompt_gl_test.cpp)
    list(APPEND gl_libraries gyrolith_wayland_host)
  endif()
  add_executable(gl_tests ${gl_sources} tests/support/gl_context.cpp)
  target_include_directories(gl_tests PRIVATE ${root_include})
  target_link_libraries(gl_tests PRIVATE ${gl_libraries} gyrolith_hosts_common gyrolith_core
                        gyrolith_platform_fake GTest::gtest_main ${CMAKE_DL_LIBS} ${GLUT_LIBRARY})
  add_test(NAME gl COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:gl_tests>)
  set_tests_properties(gl PROPERTIES ENVIRONMENT "${lsan_options}")

  # Native tools, one source each.
  foreach(name camera_table frame_shot instrument_shot)
    add_executable(${name} tools/${name}.cpp)
    target_include_directories(${name} PRIVATE ${root_include})
    target_link_libraries(${name} PRIVATE gyrolith_hosts_common gyrolith_core gyrolith_platform_fake
                          ${GLUT_LIBRARY})
  endforeach()
  target_sources(camera_table PRIVATE tests/support/camera_table.cpp)
else()
  message(STATUS "gyrolith: no GLUT library: the gl tests and the tools are not built")
endif()

# The project's own scripts and the bench's readers.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME scripts COMMAND ${Python3_EXECUTABLE} -m unittest discover -s tests/scripts
           -p test_*.py WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  add_test(NAME bench-readers COMMAND ${Python3_EXECUTABLE} -m unittest discover -s bench
           -p test_*.py WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(scripts bench-readers PROPERTIES ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endif()
add_test(NAME fuzz COMMAND bash ${CMAKE_SOURCE_DIR}/tests/fuzz/run.sh
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# The Linux programs end to end: the hack under a real xscreensaver daemon, the Wayland program
# under a headless sway. They take the shipped builds (build/linux) and the test programs below.
if(GYROLITH_X11)
  add_test(NAME hack COMMAND bash ${CMAKE_SOURCE_DIR}/tests/linux/run.sh
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endif()

# The tests' own programs (never installed): both hosts on a clock that stands still, and a
# virtual pointer.
if(GYROLITH_WAYLAND)
  gyrolith_wayland_protocol(wlr-virtual-pointer-unstable-v1
    ${wlroots_source}/protocol/wlr-virtual-pointer-unstable-v1.xml)
  add_executable(gyrolith_wayland_fixed_clock tests/wayland/fixed_clock_entry.cpp
                 platform/fake/clock.cpp)
  target_include_directories(gyrolith_wayland_fixed_clock PRIVATE ${root_include})
  target_link_libraries(gyrolith_wayland_fixed_clock PRIVATE gyrolith_wayland_host)
  add_executable(virtual_pointer tests/wayland/virtual_pointer.c
                 ${wlr-virtual-pointer-unstable-v1_sources})
  target_include_directories(virtual_pointer PRIVATE ${protocol_dir})
  target_link_libraries(virtual_pointer PRIVATE PkgConfig::wayland)
  if(GYROLITH_X11)
    # The frames it is compared with are the X11 hack's.
    add_executable(gyrolith_x11_fixed_clock tests/wayland/fixed_clock_entry.cpp
                   platform/fake/clock.cpp)
    target_compile_definitions(gyrolith_x11_fixed_clock PRIVATE GYROLITH_HOST_X11)
    target_include_directories(gyrolith_x11_fixed_clock PRIVATE ${root_include})
    target_link_libraries(gyrolith_x11_fixed_clock PRIVATE gyrolith_x11_host)
    add_test(NAME wayland COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wayland/run.sh
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  endif()
endif()
# The instruction counts of the native frame against their goals (valgrind; its own optimised
# build under build/bench/native).
if(GLUT_LIBRARY)
  add_test(NAME counts COMMAND bash ${CMAKE_SOURCE_DIR}/tests/counts/run.sh
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endif()
if(GYROLITH_X11 AND GYROLITH_WAYLAND AND Python3_FOUND)
  # The Wayland layer again under Debian 13's compositors, in the root make deps keeps.
  add_test(NAME wayland13 COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wayland/debian13.sh
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # The Debian packages under lintian and dpkg.
  add_test(NAME package COMMAND ${Python3_EXECUTABLE} -m unittest -v test_package
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/package)
  set_tests_properties(package PROPERTIES ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
  # Both build the packages into build/ (wayland13 installs them in its root): one at a time,
  # the packages' checks first.
  set_tests_properties(wayland13 PROPERTIES DEPENDS package RESOURCE_LOCK debian-packages)
  set_tests_properties(package PROPERTIES RESOURCE_LOCK debian-packages)
endif()
foreach(layer hack wayland wayland13 package)
  if(TEST ${layer})
    set_tests_properties(${layer} PROPERTIES LABELS end-to-end)
  endif()
endforeach()

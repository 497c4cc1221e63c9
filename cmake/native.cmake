# Native build: the portable core against Mesa, the unit and gl test layers.
find_package(OpenGL REQUIRED)
find_package(GTest REQUIRED)
find_library(GLUT_LIBRARY NAMES glut REQUIRED)

add_library(gyrolith_platform_posix STATIC platform/posix/clock.cpp ${system_clock}
            platform/common/embedded_picture_reader.cpp ${platform_common})
target_include_directories(gyrolith_platform_posix PUBLIC ${common_includes})
target_link_libraries(gyrolith_platform_posix PUBLIC gyrolith_embedded_pictures)

# Tests run the scene on a clock they set themselves.
add_library(gyrolith_platform_fake STATIC platform/fake/clock.cpp
            platform/common/embedded_picture_reader.cpp ${platform_common})
target_include_directories(gyrolith_platform_fake PUBLIC ${common_includes} ${CMAKE_SOURCE_DIR}/platform/fake)
target_link_libraries(gyrolith_platform_fake PUBLIC gyrolith_embedded_pictures)

target_link_libraries(gyrolith_core PUBLIC OpenGL::GL OpenGL::GLU m)
# The test windows are GLUT's; the core itself needs no GLUT.
set(glut_window_libraries ${GLUT_LIBRARY})

# What every host does alike; the Windows build takes it with the rest of host/.
add_library(gyrolith_saver_session STATIC host/saver_session.cpp)
target_link_libraries(gyrolith_saver_session PUBLIC gyrolith_core)

include(${CMAKE_SOURCE_DIR}/x11host/hack.cmake)
# The shipped hack's own build (build/linux) stops here: no tests, tools or benchmarks.
if(GYROLITH_HACK_ONLY)
  return()
endif()

enable_testing()

file(GLOB unit_sources CONFIGURE_DEPENDS tests/unit/*.cpp)
add_executable(unit_tests ${unit_sources} tests/support/camera_table.cpp)
target_link_libraries(unit_tests PRIVATE gyrolith_host_rules gyrolith_hack_rules gyrolith_core gyrolith_platform_fake
                      GTest::gtest_main)
target_include_directories(unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)

file(GLOB gl_sources CONFIGURE_DEPENDS tests/gl/*.cpp)
if(gl_sources)
  add_executable(gl_tests ${gl_sources} tests/support/gl_context.cpp x11host/fps_overlay.cpp)
  target_link_libraries(gl_tests PRIVATE gyrolith_core gyrolith_platform_fake GTest::gtest_main ${CMAKE_DL_LIBS}
                        ${glut_window_libraries})
  target_include_directories(gl_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_SOURCE_DIR}/x11host)
endif()

# Native tools and benchmarks, one source each.
file(GLOB tool_sources CONFIGURE_DEPENDS tools/*.cpp)
foreach(source IN LISTS tool_sources)
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE gyrolith_core gyrolith_platform_fake ${glut_window_libraries})
endforeach()
target_sources(camera_table PRIVATE tests/support/camera_table.cpp)
target_include_directories(camera_table PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)

if(EXISTS ${CMAKE_SOURCE_DIR}/bench/bench.cmake)
  include(${CMAKE_SOURCE_DIR}/bench/bench.cmake)
endif()

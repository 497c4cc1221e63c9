# The Linux hack: its pure option and window rules (also for the unit tests) and the program.
find_package(X11 REQUIRED)

add_library(gyrolith_hack_rules STATIC ${CMAKE_SOURCE_DIR}/x11host/hack_options.cpp
            ${CMAKE_SOURCE_DIR}/x11host/window_choice.cpp)
target_include_directories(gyrolith_hack_rules PUBLIC ${CMAKE_SOURCE_DIR}/x11host)

set(hack_sources ${CMAKE_SOURCE_DIR}/x11host/main.cpp ${CMAKE_SOURCE_DIR}/x11host/x11_saver.cpp
    ${CMAKE_SOURCE_DIR}/x11host/fps_overlay.cpp)
set(hack_libraries gyrolith_hack_rules gyrolith_host_rules gyrolith_saver_session gyrolith_core gyrolith_platform_posix
    OpenGL::GLX X11::X11)
add_executable(gyrolith ${hack_sources})
target_link_libraries(gyrolith PRIVATE ${hack_libraries})

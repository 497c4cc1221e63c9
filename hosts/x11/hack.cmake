# The Linux hack: its pure option and window rules (also for the unit tests) and the program.
find_package(X11 REQUIRED)

set(x11_dir ${CMAKE_SOURCE_DIR}/hosts/x11)
add_library(gyrolith_hack_rules STATIC ${x11_dir}/hack_options.cpp ${x11_dir}/window_choice.cpp)
target_include_directories(gyrolith_hack_rules PUBLIC ${root_include})

set(hack_sources ${x11_dir}/entry.cpp ${x11_dir}/saver_window.cpp ${x11_dir}/fps_overlay.cpp
    ${x11_dir}/swap_interval.cpp)
set(hack_libraries gyrolith_hack_rules gyrolith_host_shared gyrolith_session gyrolith_core gyrolith_platform_posix
    OpenGL::GLX X11::X11)
add_executable(gyrolith ${hack_sources})
target_link_libraries(gyrolith PRIVATE ${hack_libraries})

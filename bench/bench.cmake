# Measuring builds for make bench (bench/run.sh), never shipped nor built by default: the saver
# and the two Linux programs, each its own process behind a frame hook; the native frame runner;
# the frame counter for the peers.
set(bench_dir ${CMAKE_SOURCE_DIR}/bench)
set(bench_log ${bench_dir}/common/frame_log.cpp)
set(bench_steering ${bench_dir}/common/run_steering.cpp)

if(WIN32)
  add_executable(gyrolith_bench WIN32 EXCLUDE_FROM_ALL ${bench_dir}/win32/bench_entry.cpp
                 ${bench_log} ${bench_steering} resources/gyrolith.rc)
  set_target_properties(gyrolith_bench PROPERTIES SUFFIX .scr)
  target_link_libraries(gyrolith_bench PRIVATE gyrolith_win32_host psapi ${static_link})
  target_compile_options(gyrolith_bench PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_defines}>)
else()
  if(GLUT_LIBRARY)
    add_executable(frame_run EXCLUDE_FROM_ALL ${bench_dir}/native/frame_run.cpp ${bench_log}
                   ${bench_steering})
    target_link_libraries(frame_run PRIVATE gyrolith_null_host gyrolith_hosts_common gyrolith_core
                          gyrolith_platform_fake ${GLUT_LIBRARY})
  endif()

  if(GYROLITH_X11)
    add_executable(gyrolith_hack_bench EXCLUDE_FROM_ALL ${bench_dir}/linux/hack_bench_entry.cpp
                   ${bench_log} ${bench_steering})
    target_link_libraries(gyrolith_hack_bench PRIVATE gyrolith_x11_host)
  endif()
  if(GYROLITH_WAYLAND)
    add_executable(gyrolith_wayland_bench EXCLUDE_FROM_ALL
                   ${bench_dir}/linux/wayland_bench_entry.cpp ${bench_log} ${bench_steering})
    target_link_libraries(gyrolith_wayland_bench PRIVATE gyrolith_wayland_host)
  endif()
  add_library(swap_count MODULE EXCLUDE_FROM_ALL ${bench_dir}/linux/swap_count.cpp)
  target_link_libraries(swap_count PRIVATE ${CMAKE_DL_LIBS})
endif()

foreach(name gyrolith_bench frame_run gyrolith_hack_bench gyrolith_wayland_bench swap_count)
  if(TARGET ${name})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
endforeach()

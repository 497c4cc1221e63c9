# Measuring builds for make bench (bench/run.sh), never shipped and left out of the default
# build: a saver that records its frames, the same with parts of the frame left out, the least
# OpenGL program beside them, and the native frame benchmark and profiling drivers.
set(bench_dir ${CMAKE_SOURCE_DIR}/bench)

if(WIN32)
  # The saver's own entry, renamed, behind an entry that sets the frame hook.
  add_executable(gyrolith_bench WIN32 EXCLUDE_FROM_ALL host/main.cpp
                 ${bench_dir}/win32/bench_entry.cpp ${bench_dir}/win32/frame_record.cpp
                 ${bench_dir}/common/fresh_run.cpp ${bench_dir}/common/run_steering.cpp
                 resources/gyrolith.rc)
  set_target_properties(gyrolith_bench PROPERTIES SUFFIX .scr)
  target_compile_definitions(gyrolith_bench PRIVATE $<$<COMPILE_LANGUAGE:CXX>:WinMain=gyrolithWinMain>)
  target_include_directories(gyrolith_bench PRIVATE ${bench_dir}/win32 ${bench_dir}/common)
  target_link_libraries(gyrolith_bench PRIVATE gyrolith_host psapi ${static_link})
  # bench_entry.cpp notes the moments around the scene's set-up.
  set(bench_entry_wraps LINKER:--wrap=_Z15startSaverSceneii)
  target_link_options(gyrolith_bench PRIVATE ${bench_entry_wraps})
  target_compile_options(gyrolith_bench PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_defines}>)

  # The same measuring saver drawing the frame with a part left out (bench/win32/part_render.cpp).
  add_executable(gyrolith_parts WIN32 EXCLUDE_FROM_ALL host/main.cpp
                 ${bench_dir}/win32/bench_entry.cpp ${bench_dir}/win32/frame_record.cpp
                 ${bench_dir}/win32/part_render.cpp ${bench_dir}/common/part_frame.cpp
                 ${bench_dir}/common/fresh_run.cpp ${bench_dir}/common/run_steering.cpp
                 resources/gyrolith.rc)
  set_target_properties(gyrolith_parts PROPERTIES SUFFIX .scr)
  target_compile_definitions(gyrolith_parts PRIVATE $<$<COMPILE_LANGUAGE:CXX>:WinMain=gyrolithWinMain>)
  target_include_directories(gyrolith_parts PRIVATE ${bench_dir}/win32 ${bench_dir}/common)
  target_link_libraries(gyrolith_parts PRIVATE gyrolith_host psapi ${static_link})
  target_link_options(gyrolith_parts PRIVATE ${bench_entry_wraps})
  target_compile_options(gyrolith_parts PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_defines}>)

  # The same measuring saver drawing every frame with one speed change undone
  # (bench/win32/change_render.cpp): a copy of the core whose GL calls reach
  # bench/native/undone_frame.cpp's wrappers through a forced header, and the core's own functions
  # wrapped at link time as natively. Listed right after the host, the copy is the core that the
  # host's calls find; a member of the shipped core pulled in besides it would fail the link.
  add_library(gyrolith_core_undoable STATIC EXCLUDE_FROM_ALL ${core_sources} ${freeglut_geometry})
  target_include_directories(gyrolith_core_undoable PUBLIC ${common_includes})
  target_compile_options(gyrolith_core_undoable PRIVATE -include ${bench_dir}/win32/gl_redirect.h)
  target_link_libraries(gyrolith_core_undoable PUBLIC glu32 opengl32 gdi32 winmm)
  add_executable(gyrolith_changes WIN32 EXCLUDE_FROM_ALL host/main.cpp
                 ${bench_dir}/win32/bench_entry.cpp ${bench_dir}/win32/frame_record.cpp
                 ${bench_dir}/win32/change_render.cpp ${bench_dir}/win32/gl_real.cpp
                 ${bench_dir}/native/undone_frame.cpp
                 ${bench_dir}/common/fresh_run.cpp ${bench_dir}/common/run_steering.cpp
                 resources/gyrolith.rc)
  set_target_properties(gyrolith_changes PROPERTIES SUFFIX .scr)
  target_compile_definitions(gyrolith_changes PRIVATE $<$<COMPILE_LANGUAGE:CXX>:WinMain=gyrolithWinMain>)
  target_include_directories(gyrolith_changes PRIVATE ${bench_dir}/win32 ${bench_dir}/common
                             ${bench_dir}/native)
  target_link_libraries(gyrolith_changes PRIVATE gyrolith_host gyrolith_core_undoable psapi
                        ${static_link})
  set(bench_change_wraps _Z11renderFramev _Z11solidSpheredii _Z10solidTorusddii _Z9solidCubed
      _Z14drawShadowPassPKf)
  list(TRANSFORM bench_change_wraps PREPEND "LINKER:--wrap=")
  target_link_options(gyrolith_changes PRIVATE ${bench_entry_wraps} ${bench_change_wraps})
  target_compile_options(gyrolith_changes PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_defines}>)

  add_executable(minimal_gl WIN32 EXCLUDE_FROM_ALL ${bench_dir}/win32/minimal_gl.cpp
                 ${bench_dir}/win32/frame_record.cpp)
  target_include_directories(minimal_gl PRIVATE ${bench_dir}/win32)
  target_link_libraries(minimal_gl PRIVATE opengl32 gdi32 user32 psapi ${static_link})
else()
  find_package(benchmark QUIET)
  set(bench_native_support ${bench_dir}/native/bench_run.cpp ${bench_dir}/common/fresh_run.cpp
      ${bench_dir}/common/part_frame.cpp ${bench_dir}/native/undone_frame.cpp)
  # The core's calls that bench/native/undone_frame.cpp steers to undo one speed change.
  set(bench_undo_wraps glEnable glDisable glEnableClientState glDisableClientState
      glVertexPointer glNormalPointer glTexCoordPointer glDrawArrays _Z11solidSpheredii
      _Z10solidTorusddii _Z9solidCubed _Z14drawShadowPassPKf)
  list(TRANSFORM bench_undo_wraps PREPEND "LINKER:--wrap=")
  if(benchmark_FOUND)
    add_executable(frame_bench EXCLUDE_FROM_ALL ${bench_dir}/native/frame_bench.cpp
                   ${bench_native_support})
    target_link_libraries(frame_bench PRIVATE gyrolith_host_rules gyrolith_core
                          gyrolith_platform_fake benchmark::benchmark ${glut_window_libraries})
    target_link_options(frame_bench PRIVATE ${bench_undo_wraps})
    target_include_directories(frame_bench PRIVATE ${bench_dir}/common)
  endif()
  add_executable(frame_run EXCLUDE_FROM_ALL ${bench_dir}/native/frame_run.cpp
                 ${bench_native_support})
  target_link_libraries(frame_run PRIVATE gyrolith_core gyrolith_platform_fake ${glut_window_libraries})
  target_link_options(frame_run PRIVATE ${bench_undo_wraps})
  target_include_directories(frame_run PRIVATE ${bench_dir}/common)

  # The Linux hack's own entry, renamed, behind an entry that sets the frame hook; and the least
  # GLX program beside it.
  add_executable(gyrolith_hack_bench EXCLUDE_FROM_ALL ${hack_sources}
                 ${bench_dir}/linux/hack_bench_entry.cpp ${bench_dir}/linux/frame_times.cpp
                 ${bench_dir}/common/fresh_run.cpp ${bench_dir}/common/run_steering.cpp)
  target_compile_definitions(gyrolith_hack_bench PRIVATE main=gyrolithMain)
  target_include_directories(gyrolith_hack_bench PRIVATE ${bench_dir}/linux ${bench_dir}/common)
  target_link_libraries(gyrolith_hack_bench PRIVATE ${hack_libraries})
  add_executable(minimal_glx EXCLUDE_FROM_ALL ${bench_dir}/linux/minimal_glx.cpp
                 ${bench_dir}/linux/frame_times.cpp)
  target_link_libraries(minimal_glx PRIVATE OpenGL::GL OpenGL::GLX X11::X11)
endif()

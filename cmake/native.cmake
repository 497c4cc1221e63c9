# Native build: the portable core against Mesa, the Linux hosts that are on (GYROLITH_X11,
# GYROLITH_WAYLAND), and the tests, tools and measuring builds (tests/native.cmake, bench/).
# The core draws through libOpenGL, GLVND's GL without a window system, so that a program that
# makes its context through EGL links no X library; the X11 hack adds GLX (hosts/x11/x11.cmake).
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
if(NOT OPENGL_glu_LIBRARY)
  message(FATAL_ERROR "GLU is missing: run make deps")
endif()

add_library(gyrolith_platform_posix STATIC platform/posix/clock.cpp
            platform/common/embedded_picture_reader.cpp)
target_include_directories(gyrolith_platform_posix PRIVATE ${root_include})
target_link_libraries(gyrolith_platform_posix PUBLIC gyrolith_platform_common)

# Tests run the scene on a clock they set themselves.
add_library(gyrolith_platform_fake STATIC platform/fake/clock.cpp
            platform/common/embedded_picture_reader.cpp)
gyrolith_public_headers(gyrolith_platform_fake platform/fake/fake_clock.h)
target_link_libraries(gyrolith_platform_fake PUBLIC gyrolith_platform_common)

# FindOpenGL's GLU target would bring GLX back in: the library alone.
target_link_libraries(gyrolith_core PUBLIC OpenGL::OpenGL ${OPENGL_glu_LIBRARY} m)

# What the two Linux programs share that only a POSIX system has: the process and its end
# signals, the wait on a display connection, the program's entry.
add_library(gyrolith_posix_host STATIC hosts/posix/process_signals.cpp hosts/posix/program_main.cpp)
target_link_libraries(gyrolith_posix_host PUBLIC gyrolith_hosts_common)
gyrolith_public_headers(gyrolith_posix_host hosts/posix/process_signals.h hosts/posix/program_main.h)

# The lock's POSIX pieces: the password's own memory and its check through PAM, in a thread of
# its own. Only the Wayland program locks, so only it needs PAM.
if(GYROLITH_WAYLAND)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  pkg_check_modules(linux_pam REQUIRED IMPORTED_TARGET pam)
  add_library(gyrolith_posix_lock STATIC hosts/posix/password_buffer.cpp hosts/posix/pam_check.cpp)
  target_link_libraries(gyrolith_posix_lock PUBLIC PkgConfig::linux_pam Threads::Threads)
  gyrolith_public_headers(gyrolith_posix_lock hosts/posix/password_buffer.h hosts/posix/pam_check.h)
endif()

if(GYROLITH_X11)
  include(${CMAKE_SOURCE_DIR}/hosts/x11/x11.cmake)
endif()
if(GYROLITH_WAYLAND)
  include(${CMAKE_SOURCE_DIR}/hosts/wayland/wayland.cmake)
endif()
if(NOT GYROLITH_X11 AND NOT GYROLITH_WAYLAND)
  message(STATUS "gyrolith: GYROLITH_X11 and GYROLITH_WAYLAND are both off: no Linux program")
endif()

# The shipped programs' own build (build/linux) stops here: no tests, tools or benchmarks.
if(GYROLITH_HACK_ONLY)
  return()
endif()

include(${CMAKE_SOURCE_DIR}/tests/native.cmake)
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/bench.cmake)
  include(${CMAKE_SOURCE_DIR}/bench/bench.cmake)
endif()

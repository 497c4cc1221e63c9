# Windows build: the platform, the Win32 host with the shipped gyrolith.scr
# (hosts/win32/win32.cmake), the win32 test layer and the Wine test tools (tests/win32.cmake).
# No freeglut library: the solids' geometry is compiled into the core (CMakeLists.txt).
add_compile_definitions(FREEGLUT_STATIC WIN32_LEAN_AND_MEAN)
target_link_libraries(gyrolith_core PUBLIC glu32 opengl32 gdi32)

add_library(gyrolith_platform_win32 STATIC platform/win32/clock.cpp platform/win32/picture.cpp)
target_include_directories(gyrolith_platform_win32 PRIVATE ${root_include})
target_link_libraries(gyrolith_platform_win32 PUBLIC gdi32)

include(${CMAKE_SOURCE_DIR}/hosts/win32/win32.cmake)

include(${CMAKE_SOURCE_DIR}/tests/win32.cmake)

if(EXISTS ${CMAKE_SOURCE_DIR}/bench/bench.cmake)
  include(${CMAKE_SOURCE_DIR}/bench/bench.cmake)
endif()

# Wine test tools, built with the MinGW toolchain and never shipped: the test driver, the
# stand-ins for the system's password libraries and a probe of the library loading. All
# linked statically: the test prefix has no MinGW runtime DLLs.
set(wine_tool_link -static -static-libgcc -static-libstdc++)
set(wine_fixture_dir ${CMAKE_BINARY_DIR}/fixtures)

add_executable(gyrolith_driver ${CMAKE_CURRENT_LIST_DIR}/driver.cpp)
target_link_libraries(gyrolith_driver PRIVATE user32 gdi32 ${wine_tool_link})

# Kept apart from gyrolith.scr, so that no run of the saver from the build folder finds them
# beside it. --kill-at exports the entries under their plain names.
add_library(fixture_password SHARED ${CMAKE_CURRENT_LIST_DIR}/fixture_password.cpp)
set_target_properties(fixture_password PROPERTIES PREFIX "" OUTPUT_NAME PASSWORD SUFFIX .CPL
  RUNTIME_OUTPUT_DIRECTORY ${wine_fixture_dir})
target_include_directories(fixture_password PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fixture_password PRIVATE user32 ${wine_tool_link} -Wl,--kill-at)

add_library(fixture_mpr SHARED ${CMAKE_CURRENT_LIST_DIR}/fixture_mpr.cpp)
set_target_properties(fixture_mpr PROPERTIES PREFIX "" OUTPUT_NAME MPR SUFFIX .DLL
  RUNTIME_OUTPUT_DIRECTORY ${wine_fixture_dir})
target_include_directories(fixture_mpr PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fixture_mpr PRIVATE ${wine_tool_link} -Wl,--kill-at)

add_executable(library_probe ${CMAKE_CURRENT_LIST_DIR}/library_probe.cpp
               ${CMAKE_SOURCE_DIR}/hosts/win32/password.cpp)
set_target_properties(library_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${wine_fixture_dir})
target_include_directories(library_probe PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(library_probe PRIVATE ${wine_tool_link})

# The saver with one failure of its window's set-up forced (fault_entry.cpp), for the tests of
# the error boxes: the saver's own process behind an entry of its own.
add_executable(gyrolith_faults WIN32 ${CMAKE_CURRENT_LIST_DIR}/fault_entry.cpp
               ${CMAKE_SOURCE_DIR}/resources/gyrolith.rc)
set_target_properties(gyrolith_faults PROPERTIES SUFFIX .scr RUNTIME_OUTPUT_DIRECTORY ${wine_fixture_dir})
target_link_libraries(gyrolith_faults PRIVATE gyrolith_win32_host ${static_link})
target_include_directories(gyrolith_faults PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(gyrolith_faults PRIVATE $<$<COMPILE_LANGUAGE:RC>:${rc_defines}>)

# Wine test tools, built with the MinGW toolchain and never shipped: the test driver and the
# stand-ins for the system's password libraries. All linked statically: Wine cannot load the
# MinGW runtime DLLs, which are not in the test prefix.
set(wine_tool_link -static -static-libgcc -static-libstdc++)

add_executable(gyrolith_driver ${CMAKE_CURRENT_LIST_DIR}/driver.cpp)
target_link_libraries(gyrolith_driver PRIVATE user32 gdi32 ${wine_tool_link})

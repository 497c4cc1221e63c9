// The Wayland program's options: the shared parser and messages, less what names an X window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/wayland/rules/layer_options.h"

TEST(LayerOptions, TakesTheHacksOptionsAsTheHackDoes) {
    const std::vector<std::string> given = {"--detail", "low", "-delay", "0", "--fps"};
    const ParsedOptions parsed = parseLayerOptions(given);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.detailLevel, 0);
    EXPECT_EQ(parsed.options.delayMicroseconds, 0u);
    EXPECT_TRUE(parsed.options.showFps);
    EXPECT_TRUE(parseLayerOptions({"--help"}).options.help);
    EXPECT_TRUE(parseLayerOptions({"--version"}).options.version);
    EXPECT_EQ(parseLayerOptions({"--detail=middle"}).options.detailLevel, 1);
}

TEST(LayerOptions, RefusesWithTheHacksMessagesAndRefusesXWindows) {
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--detail", "huge"}, "--detail takes low, middle or high, not \"huge\""},
        {{"--delay"}, "option --delay needs a value"},
        {{"stray"}, "unexpected argument \"stray\" (try --help)"},
        {{"--root"},
         "--root and --window-id name X windows; on Wayland every output gets a "
         "surface of its own (try --help)"},
        {{"--window-id", "0x2a"},
         "--root and --window-id name X windows; on Wayland every "
         "output gets a surface of its own (try --help)"},
        {{"-display", ":0"},
         "--display names an X display; gyrolith-wayland draws on the Wayland display that "
         "$WAYLAND_DISPLAY names (try --help)"},
        {{"--display=:1"},
         "--display names an X display; gyrolith-wayland draws on the Wayland display that "
         "$WAYLAND_DISPLAY names (try --help)"},
    };
    for (const auto& c : cases) {
        const ParsedOptions parsed = parseLayerOptions(c.arguments);
        EXPECT_FALSE(parsed.ok) << c.arguments[0];
        EXPECT_EQ(parsed.error, c.error) << c.arguments[0];
    }
}

TEST(LayerOptions, UsageNamesOnlyWhatMeansSomethingHere) {
    const std::string usage = layerUsage();
    EXPECT_NE(usage.find("--detail"), std::string::npos);
    EXPECT_NE(usage.find("--delay"), std::string::npos);
    for (const char* option : {"--fps", "--no-fps", "--help", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(usage.find("--display"), std::string::npos);
    EXPECT_EQ(usage.find("--root"), std::string::npos);
    EXPECT_EQ(usage.find("--window-id"), std::string::npos);
}

TEST(LayerOptions, DaemonizeIsTheWaylandProgramsOwnAnywhereInTheLine) {
    for (const std::vector<std::string>& given :
         {std::vector<std::string>{"-f"}, {"--daemonize", "--fps"}, {"--detail", "low", "--f"}}) {
        bool daemonize = false;
        const ParsedOptions parsed = parseLayerOptions(given, daemonize);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_TRUE(daemonize) << given[0];
    }
    bool daemonize = true;
    EXPECT_TRUE(parseLayerOptions({"--fps"}, daemonize).ok);
    EXPECT_FALSE(daemonize);
    EXPECT_NE(layerUsage().find("'gyrolith-wayland -f'"), std::string::npos);
    EXPECT_NE(layerUsage().find("--daemonize"), std::string::npos);
    // The shared messages still name what is wrong, -f or not.
    EXPECT_EQ(parseLayerOptions({"-f", "--detail", "huge"}).error,
              "--detail takes low, middle or high, not \"huge\"");
}

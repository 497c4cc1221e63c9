// The Wayland program's options: the shared parser and messages, less what names an X window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/wayland/rules/layer_options.h"

// The values land directly in options here, where the X program's result keeps the shared ones
// under options.saver. The numbers for the detail levels are the same in both, low 0 and middle 1,
// and one dash or two makes no difference.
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

// Whole messages are compared, so a change to the shared wording shows up here as well as in the X
// program's tests. The X options are refused for their names, not their values: 0x2a and :0 are
// both values the X program accepts.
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
        // The first argument is the label of a failure, so a row needs at least one.
        EXPECT_FALSE(parsed.ok) << c.arguments[0];
        EXPECT_EQ(parsed.error, c.error) << c.arguments[0];
    }
}

// The last three searches run over the whole text, so even a sentence that mentions an X option in
// passing would fail.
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

// The flag is found first, alone or last in the line, and the options around it must still reach
// the shared parser. It must not switch on the lock as a side effect.
TEST(LayerOptions, DaemonizeIsTheWaylandProgramsOwnAnywhereInTheLine) {
    // The first list spells out its type because the element type is deduced from it; the bare
    // braces after it have none to offer.
    for (const std::vector<std::string>& given :
         {std::vector<std::string>{"-f"}, {"--daemonize", "--fps"}, {"--detail", "low", "--f"}}) {
        LayerChoices choices;
        const ParsedOptions parsed = parseLayerOptions(given, choices);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_TRUE(choices.daemonize) << given[0];
        EXPECT_FALSE(choices.lock) << given[0];
    }
    LayerChoices choices;
    // Set beforehand to show that parsing clears what an earlier call left in the caller's
    // choices, so a line without the flag always ends with false.
    choices.daemonize = true;
    EXPECT_TRUE(parseLayerOptions({"--fps"}, choices).ok);
    EXPECT_FALSE(choices.daemonize);
    EXPECT_NE(layerUsage().find("'gyrolith-wayland -f'"), std::string::npos);
    EXPECT_NE(layerUsage().find("--daemonize"), std::string::npos);
    // The shared messages still name what is wrong, -f or not.
    EXPECT_EQ(parseLayerOptions({"-f", "--detail", "huge"}).error,
              "--detail takes low, middle or high, not \"huge\"");
}

// Both ends of the range are accepted, 0 and 86400 (24 times 3600), and 86401 is refused. --lock
// is the same as --lock-after 0, and of the two the later one decides both values: 20 followed by
// --lock gives 0, the other order gives 20.
TEST(LayerOptions, TheLockTakesWholeSecondsUpToADay) {
    const struct {
        std::vector<std::string> arguments;
        bool ok;
        bool lock;
        // Zero is expected both for locking at once and for no lock at all, so only the lock field
        // tells these apart.
        std::uint32_t seconds;
    } cases[] = {
        {{"--lock-after", "300"}, true, true, 300},
        {{"--lock-after=0"}, true, true, 0},
        {{"-lock-after", "86400"}, true, true, 86400},
        {{"--lock"}, true, true, 0},
        {{"--lock-after", "20", "--lock"}, true, true, 0}, // the last one given counts
        {{"--lock", "--lock-after", "20"}, true, true, 20},
        {{"--fps"}, true, false, 0},
        {{"--lock-after", "86401"}, false, false, 0},
        {{"--lock-after", "-1"}, false, false, 0},
        {{"--lock-after", "5s"}, false, false, 0},
        {{"--lock-after", ""}, false, false, 0},
        {{"--lock-after"}, false, false, 0},
    };
    for (const auto& c : cases) {
        LayerChoices choices;
        const ParsedOptions parsed = parseLayerOptions(c.arguments, choices);
        const std::string line = c.arguments.back();
        ASSERT_EQ(parsed.ok, c.ok) << line << ": " << parsed.error;
        // After a refusal the choices are left unchecked, and the last two columns of those rows
        // are fillers.
        if (c.ok) {
            EXPECT_EQ(choices.lock, c.lock) << line;
            EXPECT_EQ(choices.lockAfterSeconds, c.seconds) << line;
        }
    }
    // The form without choices must refuse a bad lock time too, with the complete message.
    EXPECT_EQ(parseLayerOptions({"--lock-after", "5s"}).error,
              "--lock-after takes seconds from 0 to 86400, not \"5s\"");
    EXPECT_EQ(parseLayerOptions({"--lock-after"}).error, "option --lock-after needs a value");
    // The daemon recipe with the lock is in --help.
    EXPECT_NE(layerUsage().find("--lock-after SECONDS"), std::string::npos);
    // The quotes are part of the search, so the recipe must stand there as one command to copy.
    EXPECT_NE(layerUsage().find("'gyrolith-wayland -f --lock'"), std::string::npos);
}

// The Linux hack's options and its choice of window.
#include <gtest/gtest.h>

#include "hosts/x11/rules/hack_options.h"
#include "hosts/x11/rules/window_choice.h"

namespace {

// One row is a command line and the complete result expected of it, so a row that gives one option
// also checks that the others keep their defaults: detail 2, a delay of 16667 and both flags off.
// The tables fill the fields by position, so a new or moved field means changing each row.
struct AcceptedCase {
    std::vector<std::string> arguments;
    std::int32_t detail;
    std::uint32_t delay;
    bool fps;
    bool root;
    std::uint64_t windowId; // 0: none given
};

// The rows pair spellings that must agree: one dash or two, a value after a space or after '=', an
// id in hex or decimal (0x2a00005 and 44040197 are the same number). When an option is repeated
// the last one counts, so low followed by high gives 2. The delay of 10000000 is the largest
// accepted; the refused lines below hold the next number up.
TEST(HackOptions, AcceptedLinesGiveTheirValues) {
    const AcceptedCase cases[] = {
        {{}, 2, 16667, false, false, 0},
        {{"--root"}, 2, 16667, false, true, 0},
        {{"-root", "-detail", "low", "-delay", "0", "-fps"}, 0, 0, true, true, 0},
        {{"--detail", "middle", "--delay", "10000000"}, 1, 10000000, false, false, 0},
        {{"--detail", "low", "--detail", "high"}, 2, 16667, false, false, 0},
        {{"--fps", "--no-fps"}, 2, 16667, false, false, 0},
        {{"--root", "--window-id", "0x2a00005"}, 2, 16667, false, true, 0x2a00005},
        {{"-window-id", "44040197"}, 2, 16667, false, false, 44040197},
        {{"--window-id", "0XFFFFFFFF"}, 2, 16667, false, false, 0xFFFFFFFFu},
        {{"--window-id", " 12"}, 2, 16667, false, false, 12},
        {{"--window-id", "\t0x50\n"}, 2, 16667, false, false, 0x50},
        // A value after '=' is the same option.
        {{"--detail=low", "-delay=250"}, 0, 250, false, false, 0},
        {{"--detail=middle", "--detail", "low"}, 0, 16667, false, false, 0},
        {{"--window-id=0x2a", "-root"}, 2, 16667, false, true, 0x2a},
    };
    for (const AcceptedCase& c : cases) {
        const ParsedHackOptions parsed = parseHackOptions(c.arguments);
        const std::string line = ::testing::PrintToString(c.arguments);
        // An assertion that ends the test, because the options of a refused line say nothing worth
        // comparing. The rows after it are then not run.
        ASSERT_TRUE(parsed.ok) << line << ": " << parsed.error;
        EXPECT_EQ(parsed.options.saver.detailLevel, c.detail) << line;
        EXPECT_EQ(parsed.options.saver.delayMicroseconds, c.delay) << line;
        EXPECT_EQ(parsed.options.saver.showFps, c.fps) << line;
        EXPECT_EQ(parsed.options.root, c.root) << line;
        // Zero can stand for "none given" in the table because --window-id 0 is itself refused, so
        // no accepted row can expect it as a real id.
        EXPECT_EQ(parsed.options.hasWindowId, c.windowId != 0) << line;
        EXPECT_EQ(parsed.options.windowId, c.windowId) << line;
    }
}

// Each row holds only a fragment that the error must contain, so the wording around it may change
// freely. The numbers sit just past the limits: 10000001 is one over the longest delay,
// 0x100000000 one over the largest 32-bit id. The 23-digit delay does not fit 64 bits either and
// must be refused, not wrapped round to a small number.
TEST(HackOptions, RefusedLinesSayWhatIsWrong) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--speed"}, "unknown option --speed"},
        {{"---root"}, "unknown option ---root"},
        {{"root"}, "unexpected argument \"root\""},
        {{"-"}, "unexpected argument \"-\""},
        {{"--detail"}, "option --detail needs a value"},
        {{"--detail", "ultra"}, "not \"ultra\""},
        {{"--detail", "High"}, "not \"High\""},
        {{"--delay", "-1"}, "not \"-1\""},
        {{"--delay", "12ms"}, "not \"12ms\""},
        {{"--delay", "10000001"}, "not \"10000001\""},
        {{"--delay", "99999999999999999999999"}, "not \"99999999999999999999999\""},
        {{"--window-id", "0"}, "not \"0\""},
        {{"--window-id", "0x"}, "not \"0x\""},
        {{"--window-id", "0x1g"}, "not \"0x1g\""},
        {{"--window-id", "0x100000000"}, "not \"0x100000000\""},
        {{"--window-id", "1 2"}, "not \"1 2\""},
        {{"--window-id", " "}, "not \" \""},
        {{"--window-id"}, "needs a value"},
        {{"--detail="}, "not \"\""},
        {{"--delay=12=3"}, "not \"12=3\""},
        {{"--fps=yes"}, "option --fps takes no value"},
        {{"--root="}, "option --root takes no value"},
        {{"-display"}, "option -display needs a value"},
        {{"--display="}, "--display takes an X display name"},
        {{"=low"}, "unexpected argument \"=low\""},
        // What was given is shown escaped, so that the error stays one line.
        {{"--window-id", "0x1\n\"x\"\\"}, "not \"0x1\\n\\\"x\\\"\\\\\""},
        {{"--detail", "a\tb\x01"}, "not \"a\\tb\\x01\""},
        {{"--a\nb"}, "unknown option --a\\nb"},
        // Bytes from 0x80 on, which need not be valid UTF-8, as plain ASCII too.
        {{"--detail", "\xc3\xa9\xff\x80"}, "not \"\\xc3\\xa9\\xff\\x80\""},
        {{"--\xe2\x80\xae"}, "unknown option --\\xe2\\x80\\xae"},
    };
    // Expectations, not assertions, so that one wrong message does not hide the rows after it.
    for (const auto& c : cases) {
        const ParsedHackOptions parsed = parseHackOptions(c.first);
        const std::string line = ::testing::PrintToString(c.first);
        EXPECT_FALSE(parsed.ok) << line;
        EXPECT_NE(parsed.error.find(c.second), std::string::npos) << line << ": " << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << line;
        // Only printable ASCII may appear, 0x20 to 0x7e. The pair of bounds works whether char is
        // signed or not: a raw byte 0xc3 is negative in the one case and fails the lower bound,
        // 195 in the other and fails the upper.
        for (const char shown : parsed.error) {
            EXPECT_TRUE(shown >= 0x20 && shown < 0x7f) << line << ": " << parsed.error;
        }
    }
}

// A display name is handed on as typed, without a check of its form. Only the first '=' separates
// option from value, so -display=:3=x gives ":3=x".
TEST(HackOptions, DisplayAndVersionAsXProgramsTakeThem) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"-display", ":0"}, ":0"},
        {{"--display", "host:1.0"}, "host:1.0"},
        {{"--display=:2", "--root"}, ":2"},
        {{"-display=:3=x"}, ":3=x"},
    };
    for (const auto& c : cases) {
        const ParsedHackOptions parsed = parseHackOptions(c.first);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_TRUE(parsed.options.hasDisplay);
        EXPECT_EQ(parsed.options.display, c.second);
    }
    EXPECT_FALSE(parseHackOptions({}).options.hasDisplay);
    EXPECT_TRUE(parseHackOptions({"--version"}).options.saver.version);
    EXPECT_TRUE(parseHackOptions({"-version"}).options.saver.version);
    // The first piece is made a std::string so that + joins text; two plain character pointers
    // could not be added.
    EXPECT_EQ(versionLine("gyrolith"), std::string("gyrolith ") + GYROLITH_VERSION + "\n");
}

// A plain substring search is enough to tell the two switches apart: "--no-fps" does not contain
// "--fps", so each must be in the text for itself.
TEST(HackOptions, UsageNamesEveryOption) {
    const std::string usage = hackUsage();
    for (const char* option : {"--root", "--window-id", "--display", "--detail", "--delay", "--fps",
                               "--no-fps", "--help", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

// An id on the command line beats the variable, and the variable beats the root window but is
// looked at only with --root. A value that is not looked at is not checked either: "junk" does no
// harm beside --window-id 0x50.
TEST(WindowChoice, WindowIdWinsThenTheDaemonsWindowThenTheRoot) {
    struct Case {
        std::vector<std::string> arguments;
        // Null stands for a variable that is not set, as getenv reports it. An empty one is a
        // separate row, and with --root both lead to the root window.
        const char* variable;
        WindowKind kind;
        std::uint64_t id;
    };
    const Case cases[] = {
        {{}, nullptr, WindowKind::OwnWindow, 0},
        {{}, "0x400001", WindowKind::OwnWindow, 0}, // the variable counts only with --root
        {{"--root"}, nullptr, WindowKind::Root, 0},
        {{"--root"}, "", WindowKind::Root, 0},
        {{"--root"}, "0x400001", WindowKind::Given, 0x400001},
        {{"--root"}, "4194305", WindowKind::Given, 4194305}, // decimal, as xsecurelock passes it
        {{"--root"}, " 0x200001", WindowKind::Given, 0x200001},
        {{"--root"}, "0x200001 ", WindowKind::Given, 0x200001},
        {{"--root"}, "0x200001\n", WindowKind::Given, 0x200001},
        {{"--root", "--window-id", "77"}, "0x400001", WindowKind::Given, 77},
        {{"--window-id", "0x50"}, nullptr, WindowKind::Given, 0x50},
        {{"--window-id", "0x50"}, "junk", WindowKind::Given, 0x50},
    };
    for (const Case& c : cases) {
        const ParsedHackOptions parsed = parseHackOptions(c.arguments);
        ASSERT_TRUE(parsed.ok);
        const WindowChoice choice = chooseWindow(parsed.options, c.variable);
        // The null test is needed for the label alone: appending a null pointer to a std::string
        // is undefined.
        const std::string line = ::testing::PrintToString(c.arguments) + " with " +
                                 (c.variable != nullptr ? c.variable : "(unset)");
        ASSERT_TRUE(choice.ok) << line << ": " << choice.error;
        EXPECT_EQ(choice.kind, c.kind) << line;
        // For the other kinds the id in the table is only a filler, so it is not compared.
        if (c.kind == WindowKind::Given) {
            EXPECT_EQ(choice.id, c.id) << line;
        }
    }
}

// The options are set by hand with root and no window id, the one combination in which the
// variable is read. Blanks around a number are accepted above, but blanks alone are refused,
// unlike the empty string, which counts as no window given.
TEST(WindowChoice, AMalformedDaemonWindowIsRefused) {
    HackOptions options;
    options.root = true;
    for (const char* variable : {"window", "0x", "-5", "0", "1 2", " \n"}) {
        const WindowChoice choice = chooseWindow(options, variable);
        EXPECT_FALSE(choice.ok) << variable;
        EXPECT_NE(choice.error.find("XSCREENSAVER_WINDOW"), std::string::npos) << choice.error;
        EXPECT_EQ(choice.error.find('\n'), std::string::npos) << choice.error;
    }
    // The complete message is compared here. The line break inside the value must come out as a
    // backslash and an n, which keeps the error on one line.
    const WindowChoice choice = chooseWindow(options, "0x2\n0x3");
    EXPECT_EQ(choice.error, "XSCREENSAVER_WINDOW is not a window id: \"0x2\\n0x3\"");
}

} // namespace

TEST(HackOptions, HelpNamesTheWindowsBesideTheSharedOptions) {
    const std::string usage = hackUsage();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the usage line.
    EXPECT_EQ(usage.rfind("usage: gyrolith [--root] [--window-id ID] [--display NAME]\n", 0), 0u)
        << usage;
    // The line break and two spaces before the name demand an entry of its own in the list; a
    // mention in the usage line or in the middle of a sentence does not count.
    for (const char* option : {"--root", "--window-id ID", "--detail", "--delay", "--no-fps"}) {
        EXPECT_NE(usage.find(std::string("\n  ") + option), std::string::npos) << option;
    }
}

// The command-line grammar against every shape of line the system or a user may give.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "hosts/win32/rules/command_line.h"

namespace {

struct LineCase {
    const char* line;
    RunMode mode;
    // A negative or oversized number appears here already wrapped: -5 is 0xFFFFFFFB.
    std::uint64_t parent; // as the 32-bit build reads it
    // True in the table only for a configure switch with no handle after it; a line with no switch
    // at all also configures, but leaves this false.
    bool ownerIsForeground;
    bool setsLargeTextures;
    // Compared only when setsLargeTextures is true; in the other rows the false is a filler.
    bool largeTextures;
};

// The rows fix where each part ends. A bare name runs to the first space, so "saver.scr/s" is all
// name and configures, while a quoted name ends at its closing quote and "/p 5" may follow
// directly. Only one prefix character is taken, so "//s" gives None. Only the first letter of the
// switch counts, so "/screen" runs the saver. A tab does not separate the name from the switch, so
// "saver.scr \t/s" gives None.
const LineCase lineCases[] = {
    {"saver.scr", RunMode::Configure, 0, false, false, false},
    {"saver.scr ", RunMode::Configure, 0, false, false, false},
    {"saver.scr    ", RunMode::Configure, 0, false, false, false},
    {"saver.scr /c", RunMode::Configure, 0, true, false, false},
    {"saver.scr /c::  ", RunMode::Configure, 0, true, false, false},
    {"saver.scr /c:1234", RunMode::Configure, 1234, false, false, false},
    {"saver.scr -C 1234", RunMode::Configure, 1234, false, false, false},
    {"saver.scr c1234", RunMode::Configure, 1234, false, false, false},
    {"saver.scr /p 1234", RunMode::Preview, 1234, false, true, false},
    {"saver.scr /P:1234", RunMode::Preview, 1234, false, true, false},
    {"saver.scr /l1234", RunMode::Preview, 1234, false, true, false},
    {"saver.scr -L: :1234", RunMode::Preview, 1234, false, true, false},
    {"saver.scr /p", RunMode::Preview, 0, false, true, false},
    {"saver.scr /p 12ab", RunMode::Preview, 12, false, true, false},
    {"saver.scr /p abc", RunMode::Preview, 0, false, true, false},
    {"saver.scr /p -5", RunMode::Preview, 0xFFFFFFFBu, false, true, false},
    {"saver.scr /p 4294967297", RunMode::Preview, 1, false, true, false},
    {"saver.scr /p 99999999999999999999999", RunMode::Preview, 4135583743u, false, true, false},
    {"saver.scr /s", RunMode::Saver, 0, false, true, true},
    {"saver.scr -S", RunMode::Saver, 0, false, true, true},
    {"saver.scr s", RunMode::Saver, 0, false, true, true},
    {"saver.scr /screen", RunMode::Saver, 0, false, true, true},
    {"saver.scr /s 1234", RunMode::Saver, 0, false, true, true},
    {"saver.scr /a 1234", RunMode::ChangePassword, 1234, false, false, false},
    {"saver.scr /A:77", RunMode::ChangePassword, 77, false, false, false},
    {"saver.scr /a", RunMode::ChangePassword, 0, false, false, false},
    {"saver.scr /x", RunMode::None, 0, false, false, false},
    {"saver.scr /", RunMode::None, 0, false, false, false},
    {"saver.scr //s", RunMode::None, 0, false, false, false},
    {"saver.scr --s", RunMode::None, 0, false, false, false},
    {"\"C:\\Program Files\\My Savers\\saver.scr\" /s", RunMode::Saver, 0, false, true, true},
    {"\"C:\\Program Files\\saver.scr\"", RunMode::Configure, 0, false, false, false},
    {"\"C:\\Program Files\\saver.scr\"/p 5", RunMode::Preview, 5, false, true, false},
    {"\"C:\\unterminated /s", RunMode::Configure, 0, false, false, false},
    {"saver.scr/s", RunMode::Configure, 0, false, false, false},
    {"\"saver.scr\"\t/s", RunMode::None, 0, false, false, false},
    {"saver.scr \t/s", RunMode::None, 0, false, false, false},
    {"", RunMode::Configure, 0, false, false, false},
    {nullptr, RunMode::Configure, 0, false, false, false},
};

TEST(CommandLine, EveryCaseOfTheGrammar) {
    for (const LineCase& c : lineCases) {
        // The table has a null line, which needs a printable label in the trace.
        SCOPED_TRACE(c.line != nullptr ? c.line : "(null)");
        // The width is passed in, so the 32-bit results can be checked whatever build runs the
        // test.
        const ParsedCommandLine parsed = parseCommandLine(c.line, 32);
        EXPECT_EQ(parsed.mode, c.mode);
        EXPECT_EQ(parsed.parent, c.parent);
        EXPECT_EQ(parsed.ownerIsForeground, c.ownerIsForeground);
        EXPECT_EQ(parsed.setsLargeTextures, c.setsLargeTextures);
        if (c.setsLargeTextures) {
            EXPECT_EQ(parsed.largeTextures, c.largeTextures);
        }
    }
}

struct HandleCase {
    // Leading blanks and tabs are skipped, one sign is accepted and reading stops at the first
    // character that is not a digit, so "  \t+42x" gives 42. Text without digits gives 0.
    const char* text;
    // This is the low half of bits64 in each row: 4294967296 is 2^32, so it leaves 0 here and
    // 0x100000000 there.
    std::uint64_t bits32;
    std::uint64_t bits64;
};

// A handle is read in the width of the build's window handle and wraps within it.
const HandleCase handleCases[] = {
    {"  \t+42x", 42u, 42u},
    {"-", 0u, 0u},
    {"", 0u, 0u},
    {"4294967295", 0xFFFFFFFFu, 0xFFFFFFFFu},
    {"4294967296", 0u, 0x100000000u},
    {"4294967297", 1u, 0x100000001u},
    {"-5", 0xFFFFFFFBu, 0xFFFFFFFFFFFFFFFBu},
    {"18446744073709551615", 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFu},
    {"18446744073709551617", 1u, 1u},
    {"99999999999999999999999", 4135583743u, 0x02C7E14AF67FFFFFu},
};

// Each text is read at both widths, so a result cut to 32 bits too early would show in the 64-bit
// column. The value 18446744073709551617 is 2^64 + 1 and wraps to 1 in both.
TEST(CommandLine, HandleReadsLikeAtoiAndWrapsInTheWidthOfAHandle) {
    for (const HandleCase& c : handleCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readHandle(c.text, 32), c.bits32);
        EXPECT_EQ(readHandle(c.text, 64), c.bits64);
    }
}

// Checks that parseCommandLine passes its width on to the handle for the preview, configure and
// password switches alike. At 64 bits 4294967297 stays 0x100000001, where the 32-bit table above
// expects 1.
TEST(CommandLine, TheLinesHandleTakesTheBuildsWidth) {
    EXPECT_EQ(parseCommandLine("saver.scr /p 4294967297", 64).parent, 0x100000001u);
    EXPECT_EQ(parseCommandLine("saver.scr /c:-5", 64).parent, 0xFFFFFFFFFFFFFFFBu);
    EXPECT_EQ(parseCommandLine("saver.scr /a 18446744073709551615", 64).parent,
              0xFFFFFFFFFFFFFFFFu);
    EXPECT_EQ(parseCommandLine("saver.scr /a 18446744073709551615", 32).parent, 0xFFFFFFFFu);
}

// Lines put together at random from the grammar's parts, each checked against what its parts
// give: a program name (bare, or quoted with blanks inside), blanks, an optional - or /, a
// switch letter in either case, blanks and colons, a handle or none, and text after it.
TEST(CommandLine, LinesBuiltFromTheirPartsGiveWhatTheirPartsSay) {
    struct Letter {
        char letter;
        RunMode mode;
        // False for the saver switch: a number after it is ignored and the parent stays 0.
        bool readsHandle;
    };
    const Letter letters[] = {
        {'p', RunMode::Preview, true},        {'P', RunMode::Preview, true},
        {'l', RunMode::Preview, true},        {'L', RunMode::Preview, true},
        {'s', RunMode::Saver, false},         {'S', RunMode::Saver, false},
        {'c', RunMode::Configure, true},      {'C', RunMode::Configure, true},
        {'a', RunMode::ChangePassword, true}, {'A', RunMode::ChangePassword, true},
    };
    const char* programs[] = {"saver.scr", "\"C:\\Program Files\\a b\\saver.scr\"", "\"x\""};
    const char* prefixes[] = {"", "-", "/"};
    const char* trailers[] = {"", "x", " 77", ":9z"};
    // The seed is fixed and the raw output of mt19937 is set by the standard, so each run builds
    // the same lines and a failure can be repeated.
    std::mt19937 generator(12345);
    for (int i = 0; i < 5000; ++i) {
        // The divisor must equal the number of entries in letters; the same holds for the
        // programs, prefixes and trailers picked below.
        const Letter& l = letters[generator() % 10];
        // A full 32-bit value fits both widths, so one expected parent serves for both. Wrapping
        // is left to the handle tables.
        const std::uint32_t handle = static_cast<std::uint32_t>(generator());
        // About three lines in four carry a handle.
        const bool withHandle = generator() % 4 != 0;
        std::string line = programs[generator() % 3];
        // At least one space is needed, because a bare program name would otherwise swallow the
        // switch.
        line += std::string(1 + generator() % 3, ' ');
        line += prefixes[generator() % 3];
        line += l.letter;
        // Adds zero to three separators in any mix. With none the digits touch the letter, as in
        // "p1234", which must read the same as "p: 1234".
        for (unsigned k = generator() % 4; k > 0; --k) {
            line += generator() % 2 != 0 ? ' ' : ':';
        }
        // Without digits, text after the separators would be read as the handle.
        const char* trailer = withHandle ? trailers[generator() % 4] : "";
        if (withHandle) {
            line += std::to_string(handle);
        }
        // No trailer starts with a digit, so it cannot lengthen the handle: "1234" followed by "
        // 77" still reads as 1234.
        line += trailer;

        SCOPED_TRACE(line);
        for (int bits : {32, 64}) {
            const ParsedCommandLine parsed = parseCommandLine(line.c_str(), bits);
            EXPECT_EQ(parsed.mode, l.mode);
            // For example, "saver.scr /p:1234x" must give 1234, and "saver.scr /s 1234" must give
            // 0.
            EXPECT_EQ(parsed.parent, l.readsHandle && withHandle ? handle : 0u) << bits;
            // Without a handle the line may still end in separators, and those must not count as
            // one.
            EXPECT_EQ(parsed.ownerIsForeground, l.mode == RunMode::Configure && !withHandle);
            EXPECT_EQ(parsed.setsLargeTextures,
                      l.mode == RunMode::Preview || l.mode == RunMode::Saver);
            // Can be compared on each line, unlike in the table test, so the flag must also be
            // false for modes that do not set it.
            EXPECT_EQ(parsed.largeTextures, l.mode == RunMode::Saver);
        }
        if (HasFailure()) {
            return; // one line is enough to show the fault
        }
    }
}

} // namespace

// The grammar both Linux programs share, a program's own options beside the shared ones, and
// the --help each program's table makes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hosts/common/program_options.h"

namespace {

// A program with one own option of each kind and one only refused.
struct Made {
    std::string name;
    bool flag = false;
    Program program{"made",
                    "  about it\n",
                    {{"name", "NAME", "its name",
                      [this](const std::string& value, std::string&) {
                          name = value;
                          return true;
                      }},
                     {"flag", nullptr, "a flag\non two lines",
                      [this](const std::string&, std::string&) {
                          flag = true;
                          return true;
                      }},
                     {"old", nullptr, nullptr, [](const std::string&, std::string& error) {
                          error = "--old is gone";
                          return false;
                      }}}};
};

TEST(ProgramOptions, OwnOptionsAreTakenAsTheyComeBesideTheShared) {
    Made made;
    const ParsedOptions parsed =
        parseProgramOptions(made.program, {"-name", "x y", "--detail", "low", "--flag", "--fps"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(made.name, "x y");
    EXPECT_TRUE(made.flag);
    EXPECT_EQ(parsed.options.detailLevel, 0);
    EXPECT_TRUE(parsed.options.showFps);

    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } refused[] = {
        {{"--name"}, "option --name needs a value"},
        {{"--old"}, "--old is gone"},
        {{"--flag", "extra"}, "unexpected argument \"extra\" (try --help)"},
        {{"--root"}, "unknown option --root (try --help)"},
    };
    for (const auto& c : refused) {
        Made other;
        const ParsedOptions result = parseProgramOptions(other.program, c.arguments);
        EXPECT_FALSE(result.ok) << c.arguments[0];
        EXPECT_EQ(result.error, c.error) << c.arguments[0];
    }
}

TEST(ProgramOptions, EachProgramsHelpComesFromItsTable) {
    Made made;
    const std::string usage = programUsage(made.program);
    EXPECT_EQ(usage.rfind("usage: made [--name NAME] [--flag] [--detail low|middle|high]", 0), 0u)
        << usage;
    EXPECT_NE(usage.find("\n  about it\n"), std::string::npos) << usage;
    EXPECT_NE(usage.find("a flag\n                        on two lines"), std::string::npos)
        << usage;
    EXPECT_EQ(usage.find("--old"), std::string::npos) << usage;
    for (const char* shared : {"--detail", "--delay", "--fps", "--no-fps", "--help"}) {
        EXPECT_NE(usage.find(shared), std::string::npos) << shared;
    }
    std::istringstream lines(usage);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 79u) << line;
    }
}

} // namespace

// Passwords checked through PAM in a thread, against services of the test's own in a
// temporary folder: what PAM accepts, what it refuses, a service that is missing, and the text
// PAM receives, which must be exactly the one typed.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "hosts/posix/pam_check.h"

namespace {

class PamCheckTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/gyrolith-pam-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // PAM's fallback: a missing service must be refused even where this accepts all.
        writeFile("other", "auth required pam_permit.so\n");
        writeFile("permit", "auth required pam_permit.so\n");
        writeFile("deny", "auth required pam_deny.so\n");
        writeFile("expect", "auth required " GYROLITH_PAM_EXPECT_MODULE " " + folder +
                                "/expected " + folder + "/record\n");
        writeFile("held", "auth required " GYROLITH_PAM_EXPECT_MODULE " " + folder + "/expected " +
                              folder + "/record " + folder + "/release\n");
    }
    void TearDown() override {
        for (const char* name :
             {"other", "permit", "deny", "expect", "held", "expected", "record", "release"}) {
            unlink((folder + "/" + name).c_str());
        }
        rmdir(folder.c_str());
    }

    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    std::string readFile(const std::string& name) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    PamService service(const std::string& name) {
        PamService s;
        s.name = name;
        s.directory = folder;
        return s;
    }

    std::string folder;
};

void fill(PasswordBuffer& buffer, const std::string& text) {
    wipePassword(buffer);
    ASSERT_TRUE(addPasswordText(buffer, text.data(), text.size())) << text.size() << " bytes";
}

bool wiped(const PasswordBuffer& buffer) {
    for (char byte : buffer.bytes) {
        if (byte != 0) {
            return false;
        }
    }
    return buffer.length == 0;
}

// PAM takes its time (forks, its own delays): a generous deadline for the thread to end.
CheckOutcome outcomeOf(PasswordCheck& check) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    CheckOutcome outcome = passwordCheckOutcome(check);
    while (outcome == CheckOutcome::Checking && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        outcome = passwordCheckOutcome(check);
    }
    EXPECT_NE(outcome, CheckOutcome::Checking) << "the PAM check did not end within 60 s";
    return outcome;
}

// A variable set for the test's time, then as it was.
class EnvironmentSaid {
  public:
    EnvironmentSaid(const char* name, const char* value) : name(name) {
        const char* before = std::getenv(name);
        had = before != nullptr;
        if (had) {
            saved = before;
        }
        setenv(name, value, 1);
    }
    ~EnvironmentSaid() {
        if (had) {
            setenv(name, saved.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

  private:
    const char* name;
    bool had = false;
    std::string saved;
};

std::string ownName() {
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_name : "";
}

TEST_F(PamCheckTest, WhatTheServiceSaysIsTheOutcomeAndTheBufferIsWipedEitherWay) {
    const struct {
        const char* service;
        CheckOutcome outcome;
    } cases[] = {{"permit", CheckOutcome::Accepted}, {"deny", CheckOutcome::Refused}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        std::string error;
        EXPECT_TRUE(pamServiceReady(service(c.service), error)) << error;
        PasswordCheck check;
        EXPECT_EQ(passwordCheckOutcome(check), CheckOutcome::Idle);
        PasswordBuffer buffer;
        fill(buffer, "hunter2");
        ASSERT_TRUE(startPasswordCheck(check, service(c.service), buffer));
        EXPECT_EQ(outcomeOf(check), c.outcome);
        EXPECT_TRUE(wiped(buffer));
        // Said once; then the check is free for the next attempt.
        EXPECT_EQ(passwordCheckOutcome(check), CheckOutcome::Idle);
        fill(buffer, "again");
        ASSERT_TRUE(startPasswordCheck(check, service(c.service), buffer));
        EXPECT_EQ(outcomeOf(check), c.outcome);
        EXPECT_TRUE(wiped(buffer));
    }
}

TEST_F(PamCheckTest, AMissingServiceIsNotReadyAndNeverAccepts) {
    std::string error;
    EXPECT_FALSE(pamServiceReady(service("gyrolith-missing"), error));
    EXPECT_EQ(error,
              "no PAM service gyrolith-missing (" + folder + "/gyrolith-missing is missing)");

    // Checked anyway, PAM would take "other", which here permits all: refused.
    PasswordCheck check;
    PasswordBuffer buffer;
    fill(buffer, "anything");
    ASSERT_TRUE(startPasswordCheck(check, service("gyrolith-missing"), buffer));
    EXPECT_EQ(outcomeOf(check), CheckOutcome::Refused);
    EXPECT_TRUE(wiped(buffer));

    // A name that PAM would read as a path (here to the permitting file) is no service.
    EXPECT_FALSE(pamServiceReady(service("../" + folder.substr(5) + "/permit"), error));

    // The system's folders, when no folder is given.
    PamService system;
    system.name = "gyrolith-test-no-such-service";
    EXPECT_FALSE(pamServiceReady(system, error));
    EXPECT_EQ(error, "no PAM service gyrolith-test-no-such-service "
                     "(/etc/pam.d/gyrolith-test-no-such-service is missing)");
}

TEST_F(PamCheckTest, AServiceThatIsNoFileIsNotReadyAndNeverAccepts) {
    // A folder where the file should be: PAM would open it, read no line and take "other".
    ASSERT_EQ(mkdir((folder + "/broken").c_str(), 0700), 0);
    std::string error;
    EXPECT_FALSE(pamServiceReady(service("broken"), error));
    EXPECT_EQ(error, "no PAM service broken (" + folder +
                         "/broken cannot be read: " + std::strerror(EISDIR) + ")");
    PasswordCheck check;
    PasswordBuffer buffer;
    fill(buffer, "anything");
    ASSERT_TRUE(startPasswordCheck(check, service("broken"), buffer));
    EXPECT_EQ(outcomeOf(check), CheckOutcome::Refused);
    EXPECT_TRUE(wiped(buffer));
    rmdir((folder + "/broken").c_str());
}

TEST_F(PamCheckTest, PamReceivesExactlyTheTypedTextAsTheUserWhoRunsTheProgram) {
    std::string mixed; // 300 bytes of 1- to 4-byte characters
    while (mixed.size() < 290) {
        mixed += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x91";
    }
    mixed += std::string(300 - mixed.size(), 'z');
    const struct {
        const char* name;
        std::string typed, expected;
        CheckOutcome outcome;
    } cases[] = {
        {"short", "correct horse", "correct horse", CheckOutcome::Accepted},
        {"300 bytes", mixed, mixed, CheckOutcome::Accepted},
        {"the whole capacity", std::string(passwordCapacity - 1, 'k') + "!",
         std::string(passwordCapacity - 1, 'k') + "!", CheckOutcome::Accepted},
        // The module compares for real: a text one byte off, or one byte short, is refused.
        {"last byte differs", std::string(passwordCapacity - 1, 'k') + "?",
         std::string(passwordCapacity - 1, 'k') + "!", CheckOutcome::Refused},
        {"one byte short", "correct hors", "correct horse", CheckOutcome::Refused},
    };
    // Whoever the environment names, PAM is told the user the process runs as.
    const EnvironmentSaid user("USER", "someone-else");
    const EnvironmentSaid logname("LOGNAME", "someone-else");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("expected", c.expected);
        unlink((folder + "/record").c_str());
        PasswordCheck check;
        PasswordBuffer buffer;
        fill(buffer, c.typed);
        ASSERT_TRUE(startPasswordCheck(check, service("expect"), buffer));
        EXPECT_EQ(outcomeOf(check), c.outcome);
        EXPECT_TRUE(wiped(buffer));
        const std::string name = ownName();
        EXPECT_EQ(readFile("record"),
                  (c.outcome == CheckOutcome::Accepted ? "same " : "different ") +
                      std::to_string(c.typed.size()) + " " + name + " " + name + "\n");
    }
}

TEST_F(PamCheckTest, OneAttemptAtATimeAndTheDestructorWaitsForIt) {
    writeFile("expected", "secret");
    PasswordBuffer buffer;
    PasswordBuffer second;
    fill(second, "second");
    {
        PasswordCheck check;
        fill(buffer, "secret");
        ASSERT_TRUE(startPasswordCheck(check, service("held"), buffer));
        // The module waits for the release file: the attempt is surely under way.
        EXPECT_EQ(passwordCheckOutcome(check), CheckOutcome::Checking);
        EXPECT_FALSE(startPasswordCheck(check, service("permit"), second));
        EXPECT_EQ(std::string(second.bytes, second.length), "second") << "a refused start wiped";
        writeFile("release", "");
        EXPECT_EQ(outcomeOf(check), CheckOutcome::Accepted);

        // Gone while PAM still works: it waits for the thread and wipes.
        unlink((folder + "/release").c_str());
        fill(buffer, "secret");
        ASSERT_TRUE(startPasswordCheck(check, service("held"), buffer));
        EXPECT_EQ(passwordCheckOutcome(check), CheckOutcome::Checking);
        writeFile("release", "");
    }
    EXPECT_TRUE(wiped(buffer));
    EXPECT_EQ(readFile("record"), "same 6 " + ownName() + " " + ownName() + "\nsame 6 " +
                                      ownName() + " " + ownName() + "\n");
}

} // namespace

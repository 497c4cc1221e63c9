// The typed password's buffer: whole characters in and out, nothing beyond its capacity, every
// byte wiped.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>

#include "hosts/posix/password_buffer.h"

namespace {

std::string held(const PasswordBuffer& buffer) {
    return std::string(buffer.bytes, buffer.length);
}

bool add(PasswordBuffer& buffer, const std::string& text) {
    return addPasswordText(buffer, text.data(), text.size());
}

bool allZero(const PasswordBuffer& buffer) {
    for (char byte : buffer.bytes) {
        if (byte != 0) {
            return false;
        }
    }
    return true;
}

// Every byte past the text is zero: nothing removed lingers.
bool zeroPastText(const PasswordBuffer& buffer) {
    for (std::size_t i = buffer.length; i < sizeof buffer.bytes; ++i) {
        if (buffer.bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(PasswordBuffer, TakesWholeCharactersAndBackspaceRemovesEachWhole) {
    const struct {
        const char* name;
        std::string character;
    } cases[] = {
        {"ASCII", "a"},
        {"2 bytes", "\xC3\xA9"},         // é
        {"3 bytes", "\xE2\x82\xAC"},     // €
        {"4 bytes", "\xF0\x9F\x94\x91"}, // U+1F511
        {"highest code point", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PasswordBuffer buffer;
        ASSERT_TRUE(add(buffer, "x"));
        ASSERT_TRUE(add(buffer, c.character));
        ASSERT_TRUE(add(buffer, c.character));
        EXPECT_EQ(held(buffer), "x" + c.character + c.character);
        EXPECT_EQ(buffer.bytes[buffer.length], '\0');
        EXPECT_EQ(passwordCharacters(buffer), 3u);

        removePasswordCharacter(buffer);
        EXPECT_EQ(held(buffer), "x" + c.character);
        EXPECT_EQ(passwordCharacters(buffer), 2u);
        EXPECT_TRUE(zeroPastText(buffer));
        removePasswordCharacter(buffer);
        EXPECT_EQ(held(buffer), "x");
        EXPECT_TRUE(zeroPastText(buffer));
        removePasswordCharacter(buffer);
        removePasswordCharacter(buffer); // on an empty buffer: nothing
        EXPECT_EQ(buffer.length, 0u);
        EXPECT_EQ(passwordCharacters(buffer), 0u);
        EXPECT_TRUE(allZero(buffer));
    }
}

TEST(PasswordBuffer, RefusesControlCharactersAndMalformedTextWhole) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"Return", "\r"},
        {"Backspace", "\b"},
        {"Escape", "\x1B"},
        {"Tab", "\t"},
        {"Delete", "\x7F"},
        {"NUL", std::string(1, '\0')},
        {"control after a letter", "a\n"},
        {"lone continuation byte", "\x80"},
        {"truncated 3-byte character", "\xE2\x82"},
        {"overlong slash", "\xC0\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"invalid lead byte", "\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PasswordBuffer buffer;
        ASSERT_TRUE(add(buffer, "ab"));
        EXPECT_FALSE(add(buffer, c.text));
        EXPECT_EQ(held(buffer), "ab");
        EXPECT_TRUE(zeroPastText(buffer));
    }
}

TEST(PasswordBuffer, TakesExactlyItsCapacityAndNothingThatWouldGoBeyond) {
    PasswordBuffer buffer;
    const std::string most(passwordCapacity - 1, 'p');
    ASSERT_TRUE(add(buffer, most));
    // A 2-byte character where one byte is left: nothing of it goes in.
    EXPECT_FALSE(add(buffer, "\xC3\xA9"));
    EXPECT_EQ(held(buffer), most);
    EXPECT_TRUE(add(buffer, "q"));
    EXPECT_EQ(buffer.length, passwordCapacity);
    EXPECT_EQ(buffer.bytes[passwordCapacity], '\0');
    EXPECT_FALSE(add(buffer, "r"));
    EXPECT_EQ(held(buffer), most + "q");

    // A single text longer than the whole capacity.
    PasswordBuffer other;
    ASSERT_TRUE(add(other, "ab"));
    EXPECT_FALSE(add(other, std::string(passwordCapacity + 1, 'z')));
    EXPECT_EQ(held(other), "ab");
}

TEST(PasswordBuffer, WipeZeroesEveryByte) {
    PasswordBuffer buffer;
    holdPasswordMemory(buffer); // best effort: works or not, the buffer is the same
    while (add(buffer, "\xE2\x82\xAC")) {
    }
    ASSERT_GT(buffer.length, passwordCapacity - 3);
    wipePassword(buffer);
    EXPECT_EQ(buffer.length, 0u);
    EXPECT_TRUE(allZero(buffer));
    EXPECT_TRUE(add(buffer, "again"));
}

TEST(PasswordBuffer, GoingAwayWipesIt) {
    alignas(PasswordBuffer) unsigned char storage[sizeof(PasswordBuffer)];
    auto* buffer = new (storage) PasswordBuffer;
    ASSERT_TRUE(add(*buffer, "hunter2"));
    const std::size_t at = offsetof(PasswordBuffer, bytes);
    buffer->~PasswordBuffer();
    for (std::size_t i = 0; i < passwordCapacity; ++i) {
        ASSERT_EQ(storage[at + i], 0) << "byte " << i;
    }
}

} // namespace

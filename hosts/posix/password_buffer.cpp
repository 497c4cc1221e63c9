/*
 * Appends, removes and counts the characters of a password inside one fixed buffer.
 * addPasswordText lets in only what characterLength accepts; removePasswordCharacter and
 * passwordCharacters rely on that and find the characters by their continuation bytes alone.
 * Wiping uses explicit_bzero, which the compiler may not drop as it may a memset on memory that is
 * about to go away.
 */
#include "hosts/posix/password_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed, printable UTF-8 character at `text`, or 0: overlong forms,
// surrogates, code points beyond U+10FFFF, truncated sequences and control characters are not
// characters one can type here.
std::size_t characterLength(const unsigned char* text, std::size_t available) {
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    // Without this the loop would read past the end of a text cut off inside a character.
    if (length > available) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(text[i])) {
            return 0;
        }
        code = (code << 6) | (text[i] & 0x3F);
    }
    // An overlong form shows only in the decoded value: C0 AF gives 0x2F, below the 0x80 that two
    // bytes must reach.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

PasswordBuffer::~PasswordBuffer() {
    // Wiped before unlocking, since an unlocked page may be swapped out with what it holds.
    wipePassword(*this);
    if (locked) {
        munlock(this, sizeof *this);
    }
}

void holdPasswordMemory(PasswordBuffer& buffer) {
    if (!buffer.locked) {
        buffer.locked = mlock(&buffer, sizeof buffer) == 0;
    }
    // Only where the buffer is a whole page: madvise acts on whole pages.
    if (sysconf(_SC_PAGESIZE) == static_cast<long>(sizeof buffer)) {
        madvise(&buffer, sizeof buffer, MADV_DONTDUMP);
    }
}

bool addPasswordText(PasswordBuffer& buffer, const char* utf8, std::size_t bytes) {
    // Written as a subtraction so that a huge `bytes` cannot wrap around; `length` never exceeds
    // the capacity.
    if (bytes > passwordCapacity - buffer.length) {
        return false;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    for (std::size_t at = 0; at < bytes;) {
        const std::size_t length = characterLength(text + at, bytes - at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    std::memcpy(buffer.bytes + buffer.length, utf8, bytes);
    buffer.length += bytes;
    buffer.bytes[buffer.length] = '\0';
    return true;
}

void removePasswordCharacter(PasswordBuffer& buffer) {
    std::size_t start = buffer.length;
    // For C3 A9 the loop passes A9 and the step after it C3.
    while (start > 0 && continuation(static_cast<unsigned char>(buffer.bytes[start - 1]))) {
        --start;
    }
    if (start > 0) {
        --start; // the lead byte
    }
    // The zeros also end the shortened text.
    explicit_bzero(buffer.bytes + start, buffer.length - start);
    buffer.length = start;
}

void wipePassword(PasswordBuffer& buffer) {
    explicit_bzero(buffer.bytes, sizeof buffer.bytes);
    buffer.length = 0;
}

std::size_t passwordCharacters(const PasswordBuffer& buffer) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < buffer.length; ++i) {
        // Each character has one byte that is no continuation, its first.
        characters += continuation(static_cast<unsigned char>(buffer.bytes[i])) ? 0 : 1;
    }
    return characters;
}

// A typed password, UTF-8, in memory of its own that is wiped after every attempt and when it
// goes away. Only whole, printable characters go in, so that Backspace always takes a whole
// character and the count of marks is the count of characters typed.
#pragma once
#include <cstddef>

// Bytes; what is typed beyond this is ignored. PAM's own modules read at most 512 bytes of a
// password, so this is more than any password that can be set.
constexpr std::size_t passwordCapacity = 1024;

// One page of its own (4096 bytes), so that locking it in memory and keeping it out of core
// dumps covers it and nothing else. Not copyable, not movable: a copy would be a copy of the
// password.
struct alignas(4096) PasswordBuffer {
    char bytes[passwordCapacity + 1] = {}; // NUL-terminated
    std::size_t length = 0;                // bytes
    bool locked = false;                   // holdPasswordMemory's mlock held

    PasswordBuffer() = default;
    PasswordBuffer(const PasswordBuffer&) = delete;
    PasswordBuffer& operator=(const PasswordBuffer&) = delete;
    ~PasswordBuffer();
};

// Best effort: locks the buffer's page in memory (never swapped out) and keeps it out of core
// dumps. A refusal (RLIMIT_MEMLOCK, say) is no fault: `locked` stays false.
void holdPasswordMemory(PasswordBuffer& buffer);

// Appends `bytes` bytes of UTF-8 text, all or nothing: false, and the buffer unchanged, when
// the text would not fit, is not valid UTF-8 or holds a control character (below 0x20, 0x7f).
bool addPasswordText(PasswordBuffer& buffer, const char* utf8, std::size_t bytes);

// Removes the last character (all its bytes) and wipes its bytes. Nothing when empty.
void removePasswordCharacter(PasswordBuffer& buffer);

// Every byte zero, length 0.
void wipePassword(PasswordBuffer& buffer);

// The characters held, for one mark each.
std::size_t passwordCharacters(const PasswordBuffer& buffer);

// Coverage-guided fuzzing of the command-line grammar: no line may crash it or read outside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hosts/win32/rules/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    for (unsigned bits : {32u, 64u}) {
        const ParsedCommandLine parsed = parseCommandLine(line.c_str(), bits);
        if (parsed.ownerIsForeground && parsed.mode != RunMode::Configure) {
            __builtin_trap();
        }
        if (bits == 32 && parsed.parent > 0xFFFFFFFFu) {
            __builtin_trap();
        }
    }
    return 0;
}

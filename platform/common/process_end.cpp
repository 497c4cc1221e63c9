// Process end shared by every system: the host's hook, then an immediate exit.
#include "platform/process_end.h"

#include <cstdlib>

namespace {
void (*beforeEnd)() = nullptr;
}

void setBeforeProcessEnd(void (*hook)()) {
    beforeEnd = hook;
}

void endProcess(int status) {
    if (beforeEnd != nullptr) {
        beforeEnd();
    }
    std::_Exit(status);
}

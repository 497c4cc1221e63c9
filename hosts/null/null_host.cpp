/*
 * Plays the host's side of the frame loop without a window, ending it after a set number of turns
 * and recording the waits and presents it asks for.
 */
#include "hosts/null/null_host.h"

NullHost::NullHost(SaverRun* run, int width, int height) {
    only.run = run;
    only.width = width;
    only.height = height;
}

bool NullHost::takeEvents() {
    if (turnsLeft < 0) {
        return true;
    }
    // The old value is tested: 2 allows two turns.
    return turnsLeft-- > 0;
}

void NullHost::waitFor(std::uint64_t microseconds) {
    ++waits;
    shortestWait = microseconds < shortestWait ? microseconds : shortestWait;
    longestWait = microseconds > longestWait ? microseconds : longestWait;
}

bool NullHost::present(int, std::uint64_t microseconds) {
    if (presents++ == 0) {
        firstPresentAt = microseconds;
    }
    if (show != nullptr) {
        show();
    }
    return !presentEnds;
}

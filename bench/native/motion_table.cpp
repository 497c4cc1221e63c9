// The motion table of the bench's pace part: on simulated displays (frames shown at the first
// refresh after they are drawn, hosts woken 60 us after their time, frames of 2 ms), the
// scene's advance per displayed refresh under the step pace (a frame only when a step is due,
// each frame whole steps: the pace before frames between steps) beside the pace of frames at
// the display's cadence. Its spread is (most - least) / mean over the frames shown from 2 s to
// 11.5 s, each frame's advance over the refreshes it stayed. One markdown row a display.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "hosts/common/frame_pace.h"

namespace {

const std::uint64_t wakeLate = 60;
const std::uint64_t frameCost = 2000;

// The step pace, kept here only to be measured against: the first ask draws one step, later
// asks draw once a step is due, with every step due since.
struct StepPace {
    bool started = false;
    std::uint64_t origin = 0;
    std::uint64_t taken = 0;
};

int stepPaceFrame(StepPace& pace, std::uint64_t now, std::uint64_t& askAgain) {
    if (!pace.started) {
        pace.started = true;
        pace.origin = now;
        pace.taken = 1;
        return 1;
    }
    const std::uint64_t due = (now - pace.origin) * 60 / 1000000 + 1;
    if (due <= pace.taken) {
        askAgain = pace.origin + (pace.taken * 1000000 + 59) / 60;
        return 0;
    }
    const auto steps = static_cast<int>(std::min<std::uint64_t>(due - pace.taken, 16));
    pace.taken = due;
    return steps;
}

struct Shown {
    std::int64_t refresh;
    double scene;
};

struct Spread {
    std::vector<int> pattern; // steps of the first refreshes shown, at most 6
    double framesPerSecond = 0.0;
    double spread = 0.0;
};

Spread spreadOf(const std::vector<Shown>& shown, double seconds) {
    Spread s;
    double least = 1e9;
    double most = 0.0;
    double sum = 0.0;
    int count = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const double refreshes = static_cast<double>(shown[i].refresh - shown[i - 1].refresh);
        const double advance = (shown[i].scene - shown[i - 1].scene) / refreshes;
        least = std::min(least, advance);
        most = std::max(most, advance);
        sum += advance;
        ++count;
    }
    s.framesPerSecond = static_cast<double>(shown.size()) / seconds;
    s.spread = count > 0 ? (most - least) / (sum / count) : 0.0;
    // Steps a refresh at the start of the kept frames: the repeated refreshes show 0.
    for (std::size_t i = 1; i < shown.size() && s.pattern.size() < 6; ++i) {
        for (std::int64_t r = shown[i - 1].refresh + 1;
             r < shown[i].refresh && s.pattern.size() < 6; ++r) {
            s.pattern.push_back(0);
        }
        if (s.pattern.size() < 6) {
            s.pattern.push_back(static_cast<int>(std::lround(shown[i].scene - shown[i - 1].scene)));
        }
    }
    return s;
}

// Frames of one pace on a display of `millihertz` from 1 s to 12.5 s, those of the last 9.5 s
// kept.
template <typename Ask> std::vector<Shown> simulate(std::uint64_t millihertz, Ask ask) {
    const double period = 1e9 / static_cast<double>(millihertz);
    const double phase = 3100.0;
    const std::uint64_t from = 1000000;
    const std::uint64_t keepFrom = from + 2000000;
    const std::uint64_t until = keepFrom + 9500000;
    std::vector<Shown> shown;
    std::uint64_t now = from;
    while (now < until) {
        double scene = 0.0;
        std::uint64_t askAgain = 0;
        if (!ask(now, scene, askAgain)) {
            now = askAgain + wakeLate;
            continue;
        }
        const auto refresh = static_cast<std::int64_t>(
            std::ceil((static_cast<double>(now + frameCost) - phase) / period));
        if (now >= keepFrom) {
            if (!shown.empty() && shown.back().refresh == refresh) {
                shown.back().scene = scene;
            } else {
                shown.push_back({refresh, scene});
            }
        }
        now += frameCost;
    }
    return shown;
}

} // namespace

int main() {
    const std::uint64_t displays[] = {50000, 59940, 60000, 75000, 90000, 120000, 144000, 165000};
    std::printf(
        "| display | step pace: steps a refresh | spread | frames/s shown | cadence: frames/s "
        "| spread |\n|---|---|---|---|---|---|\n");
    for (const std::uint64_t millihertz : displays) {
        StepPace before;
        std::uint64_t beforeTaken = 0;
        const Spread old =
            spreadOf(simulate(millihertz,
                              [&](std::uint64_t now, double& scene, std::uint64_t& askAgain) {
                                  const int steps = stepPaceFrame(before, now, askAgain);
                                  beforeTaken += static_cast<std::uint64_t>(steps);
                                  scene = static_cast<double>(beforeTaken);
                                  return steps > 0;
                              }),
                     9.5);
        FramePace pace;
        pace.refreshMillihertz = millihertz;
        std::uint64_t taken = 0;
        const Spread now =
            spreadOf(simulate(millihertz,
                              [&](std::uint64_t at, double& scene, std::uint64_t& askAgain) {
                                  const PaceDecision d = nextFrame(pace, at);
                                  askAgain = d.askAgainMicroseconds;
                                  taken += static_cast<std::uint64_t>(d.steps);
                                  scene = static_cast<double>(taken) - 2.0 + d.between;
                                  return d.draw;
                              }),
                     9.5);
        std::printf("| %.2f Hz | ", static_cast<double>(millihertz) / 1000.0);
        for (std::size_t i = 0; i < old.pattern.size(); ++i) {
            std::printf("%s%d", i > 0 ? "," : "", old.pattern[i]);
        }
        std::printf(" | %.0f %% | %.1f | %.1f | %.2f %% |\n", 100.0 * old.spread,
                    old.framesPerSecond, now.framesPerSecond, 100.0 * now.spread);
    }
    return 0;
}

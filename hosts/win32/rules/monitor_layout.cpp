#include "hosts/win32/rules/monitor_layout.h"

#include <algorithm>
#include <cstdint>

namespace {

bool contains(const ScreenRect& outer, const ScreenRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

bool same(const ScreenRect& a, const ScreenRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Area covered by the union of the rectangles, on the grid of their own edges; the lists are
// a handful of monitors, so the cubic walk costs nothing.
std::int64_t unionArea(const std::vector<ScreenRect>& rects) {
    std::vector<int> xs;
    std::vector<int> ys;
    for (const ScreenRect& r : rects) {
        xs.push_back(r.left);
        xs.push_back(r.right);
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    std::int64_t area = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) {
                continue;
            }
            for (const ScreenRect& r : rects) {
                if (r.left <= xs[i] && r.right >= xs[i + 1] && r.top <= ys[j] &&
                    r.bottom >= ys[j + 1]) {
                    area += static_cast<std::int64_t>(xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
                    break;
                }
            }
        }
    }
    return area;
}

} // namespace

MonitorLayout monitorLayout(const std::vector<ScreenRect>& monitors, const ScreenRect& window) {
    std::vector<ScreenRect> clipped;
    for (const ScreenRect& m : monitors) {
        const ScreenRect c{std::max(m.left, window.left), std::max(m.top, window.top),
                           std::min(m.right, window.right), std::min(m.bottom, window.bottom)};
        if (c.right > c.left && c.bottom > c.top) {
            clipped.push_back(c);
        }
    }

    std::vector<ScreenRect> kept;
    for (std::size_t i = 0; i < clipped.size(); ++i) {
        bool covered = false;
        for (std::size_t j = 0; j < clipped.size() && !covered; ++j) {
            // Of two equal rectangles the first keeps its view.
            covered = j != i && contains(clipped[j], clipped[i]) &&
                      (!same(clipped[j], clipped[i]) || j < i);
        }
        if (!covered) {
            kept.push_back(clipped[i]);
        }
    }

    MonitorLayout layout{{}, false};
    for (const ScreenRect& r : kept) {
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        layout.views.push_back(MonitorView{r.left - window.left, window.bottom - r.bottom, width,
                                           height,
                                           static_cast<float>(width) / static_cast<float>(height)});
    }
    const std::int64_t windowArea =
        static_cast<std::int64_t>(window.right - window.left) * (window.bottom - window.top);
    layout.gaps = unionArea(kept) < windowArea;
    return layout;
}

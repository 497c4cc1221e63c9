#!/usr/bin/env python3
"""Draws the saver's pictures and writes them next to this script.

Everything is procedural and seeded, so every run writes the same bytes.
Run:  python3 resources/make_pictures.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# LoadImage(LR_LOADMAP3DCOLORS) swaps these greys for system colours.
FORBIDDEN = {(128, 128, 128), (192, 192, 192), (223, 223, 223)}


def safe(c):
    c = tuple(max(0, min(255, int(round(v)))) for v in c)
    return tuple(v - 1 for v in c) if c in FORBIDDEN else c


def safe_grey(v):
    v = max(0, min(255, int(round(v))))
    return v - 1 if v in (128, 192, 223) else v


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------- noise

def hash01(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(0x1000000)


class Noise:
    """Value noise on a p x p lattice that wraps, so anything built from it tiles."""

    def __init__(self, p, seed):
        self.p = p
        self.g = [[hash01(i, j, seed) for i in range(p)] for j in range(p)]

    def at(self, u, v):
        x, y = u * self.p, v * self.p
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        fx = fx * fx * fx * (fx * (fx * 6 - 15) + 10)
        fy = fy * fy * fy * (fy * (fy * 6 - 15) + 10)
        p = self.p
        i0, i1 = x0 % p, (x0 + 1) % p
        r0, r1 = self.g[y0 % p], self.g[(y0 + 1) % p]
        a = r0[i0] + (r0[i1] - r0[i0]) * fx
        b = r1[i0] + (r1[i1] - r1[i0]) * fx
        return a + (b - a) * fy


class Fbm:
    def __init__(self, p, octaves, seed, gain=0.5):
        self.layers = [(Noise(p << k, seed + 101 * k), gain ** k) for k in range(octaves)]
        self.norm = sum(a for _, a in self.layers)

    def at(self, u, v):
        return sum(n.at(u, v) * a for n, a in self.layers) / self.norm


# ---------------------------------------------------------------- file writers

def bmp_bytes(w, h, bpp, rows, palette=None):
    """rows: top-down; palette indices for <= 8 bpp, (r, g, b) for 24 bpp."""
    stride = (w * bpp + 31) // 32 * 4
    body = bytearray()
    for row in reversed(rows):  # BMP stores the bottom row first
        if bpp == 24:
            line = b"".join(bytes((b, g, r)) for r, g, b in row)
        elif bpp == 8:
            line = bytes(row)
        elif bpp == 4:
            line = bytes((row[i] << 4) | (row[i + 1] if i + 1 < w else 0) for i in range(0, w, 2))
        else:  # 1 bpp
            line = bytes(sum(row[i + k] << (7 - k) for k in range(8) if i + k < w) for i in range(0, w, 8))
        body += line + b"\0" * (stride - len(line))
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in (palette or []))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, len(body), 2835, 2835, len(palette or []), 0)
    return info, pal, bytes(body)


def write_bmp(name, w, h, bpp, rows, palette=None):
    info, pal, body = bmp_bytes(w, h, bpp, rows, palette)
    off = 14 + len(info) + len(pal)
    data = b"BM" + struct.pack("<IHHI", off + len(body), 0, 0, off) + info + pal + body
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def write_ico(name, images, palette):
    """images: list of (size, rows of palette indices, rows of 1 = transparent)."""
    blobs = []
    for size, rows, mask in images:
        _, pal, xor = bmp_bytes(size, size, 4, rows, palette)
        _, _, andm = bmp_bytes(size, size, 1, mask, None)
        # Icon headers give the height of colour plus mask together.
        info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(xor) + len(andm), 0, 0, 16, 0)
        blobs.append((size, info + pal + xor + andm))
    out = struct.pack("<HHH", 0, 1, len(blobs))
    off = 6 + 16 * len(blobs)
    for size, blob in blobs:
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(blob), off)
        off += len(blob)
    out += b"".join(blob for _, blob in blobs)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(out)


def reduce32(img):
    """Box-filter a 256 x 256 RGB image down to 32 x 32."""
    out = []
    for by in range(32):
        row = []
        for bx in range(32):
            acc = [0, 0, 0]
            for y in range(by * 8, by * 8 + 8):
                for c in img[y][bx * 8:bx * 8 + 8]:
                    for k in range(3):
                        acc[k] += c[k]
            row.append(safe(tuple(a / 64.0 for a in acc)))
        out.append(row)
    return out


# ---------------------------------------------------------------- marble

def marble():
    warp_a, warp_b = Fbm(3, 4, 11), Fbm(3, 4, 23)
    vein_big, vein_fine = Fbm(2, 5, 37), Fbm(4, 4, 51)
    cloud, fade, branch = Fbm(4, 5, 67), Fbm(2, 3, 79), Fbm(3, 3, 89)
    img = []
    for y in range(256):
        row = []
        for x in range(256):
            u, v = x / 256.0, y / 256.0
            # Warping the domain bends the veins into flowing curves; the
            # integer shear (v + u) gives them a diagonal grain and still tiles.
            wu = u + 0.25 * (warp_a.at(u, v) - 0.5)
            wv = (v + u) % 1.0 + 0.25 * (warp_b.at(u, v) - 0.5)
            # Veins follow the mid-level contour of the noise: dark core, soft halo.
            d1 = (vein_big.at(wu, wv) - 0.5) / 0.016
            d2 = (vein_fine.at(wu + 0.3, wv) - 0.5) / 0.014
            strength = smoothstep(0.25, 0.6, fade.at(u, v))
            g = 45 * (cloud.at(u, v) - 0.5)
            g -= strength * (34 * math.exp(-d1 * d1) + 8 * math.exp(-0.1 * d1 * d1))
            g -= 20 * smoothstep(0.4, 0.65, branch.at(u, v)) * math.exp(-d2 * d2)
            row.append(g)
        img.append(row)
    # Stretch onto the pale range with a curve chosen to land on the wanted mean.
    flat = [g for r in img for g in r]
    lo, hi = min(flat), max(flat)
    a, b = 0.2, 5.0
    for _ in range(40):
        gamma = (a + b) / 2
        mean = sum(188 + 64 * ((g - lo) / (hi - lo)) ** gamma for g in flat) / len(flat)
        a, b = (gamma, b) if mean > 212 else (a, gamma)
    return [[safe_grey(188 + 64 * ((g - lo) / (hi - lo)) ** gamma) for g in r] for r in img]


# ---------------------------------------------------------------- landscape

HORIZON = 118


def hill_edge(x):
    """Top of the near wooded slope, falling from upper left into the bay."""
    return 4 + 252 * (x / 185.0) ** 1.5


def road_at(s):
    """Road at s = 0 (bottom edge) .. 1 (far bend): centre, unit normal toward the
    railing, half width. It climbs to the right, then bends left along the coast."""
    p0, p1, p2 = (-30.0, 218.0), (132.0, 226.0), (92.0, 150.0)
    c = [(1 - s) ** 2 * a + 2 * s * (1 - s) * b + s * s * d for a, b, d in zip(p0, p1, p2)]
    tx, ty = [2 * (1 - s) * (b - a) + 2 * s * (d - b) for a, b, d in zip(p0, p1, p2)]
    ln = math.hypot(tx, ty)
    return c[0], c[1], -ty / ln, tx / ln, 1.6 + 34 * (1 - s) ** 1.5


def landscape():
    clouds, ripples = Fbm(4, 4, 71), Fbm(8, 3, 83)
    forest, leaves = Fbm(8, 3, 97), Fbm(64, 2, 113)
    ridge, asphalt = Fbm(4, 3, 131), Fbm(64, 2, 149)
    islands = [(166, 20, 6, HORIZON + 4), (204, 9, 3, HORIZON + 6), (241, 24, 8, HORIZON + 3)]
    img = [[None] * 256 for _ in range(256)]
    for y in range(256):
        for x in range(256):
            u, v = x / 256.0, y / 256.0
            if y < HORIZON:
                c = lerp((40, 105, 214), (160, 202, 242), (y / HORIZON) ** 1.4)
                # Thin streaks: the noise is squeezed vertically.
                n = clouds.at(u, v * 7 % 1.0)
                a = smoothstep(0.54, 0.74, n) * 0.85 * smoothstep(0.0, 0.35, 1 - y / HORIZON)
                c = lerp(c, (250, 252, 255), a)
                far = HORIZON - 4 - 12 * ridge.at(u, 0.2)
                near = HORIZON - 2 - 11 * smoothstep(0.35, 0.7, ridge.at(u, 0.6))
                if y >= near:  # forested hills across the bay, hazed by distance
                    c = lerp((58, 98, 84), (80, 118, 104), leaves.at(u, v))
                elif y >= far:
                    c = (118, 150, 166)
            else:
                t = (y - HORIZON) / (256.0 - HORIZON)
                c = lerp((112, 160, 206), (22, 78, 152), t ** 0.6)
                c = lerp(c, (150, 190, 225), 0.25 * smoothstep(0.6, 0.8, ripples.at(u * 2 % 1.0, v * 8 % 1.0)))
            for cx, w, h, base in islands:
                dx = (x - cx) / w
                if abs(dx) < 1:
                    top = base - h * (1 - dx * dx) ** 0.6
                    if top <= y < base:
                        c = lerp((44, 82, 54), (28, 60, 40), leaves.at(u, v))
                    elif base <= y < base + 0.5 * (base - top):
                        c = lerp(c, (30, 60, 70), 0.5)  # reflection
            # Near slope: treetops roughen its edge against sky and sea.
            edge = hill_edge(x) + 14 * (leaves.at(u, 0.5) - 0.5) + 3 * ridge.at(u, 0.7)
            if y > edge:
                f = forest.at(u, v) * 0.6 + leaves.at(u, v) * 0.4
                # Relief from the upper left makes the texture read as tree crowns.
                lit = leaves.at(u, v) - leaves.at(u + 1 / 256.0, v + 1 / 256.0)
                c = lerp((20, 52, 22), (96, 146, 58), max(0.0, min(1.0, smoothstep(0.25, 0.75, f) + 6 * lit)))
            elif y > HORIZON + 2 and y > edge - 1.5:
                c = lerp(c, (214, 228, 236), 0.7)  # surf along the shore
            img[y][x] = c
    draw_road(img, asphalt)
    return [[safe(c) for c in row] for row in img]


def draw_road(img, asphalt):
    def put(x0, x1, y0, y1, c):
        for yy in range(max(0, math.floor(y0)), min(256, math.floor(y1) + 1)):
            for xx in range(max(0, math.floor(x0)), min(256, math.floor(x1) + 1)):
                img[yy][xx] = c

    steps, dist, last, rail = 1500, 0.0, None, []
    for k in range(steps + 1):  # road surface, painted as cross sections
        x, y, nx, ny, hw = road_at(k / float(steps))
        if last:
            dist += math.hypot(x - last[0], y - last[1]) / hw  # ground distance in half widths
        last = (x, y)
        n = int(3 * hw) + 2
        for i in range(-n - n // 8, n + 1):
            o = i / float(n)  # -1 at the hillside kerb, +1 at the railing
            px, py = math.floor(x + o * hw * nx), math.floor(y + o * hw * ny)
            if not (0 <= px < 256 and 0 <= py < 256):
                continue
            c = lerp((86, 86, 92), (118, 116, 118), asphalt.at(px / 256.0, py / 256.0))
            if o < -1:
                c = (62, 58, 50)  # gutter in the shade of the slope
            elif abs(o) > 0.88 or (abs(o) < 0.05 and dist % 2.4 < 1.2):
                c = lerp(c, (245, 245, 240), min(1.0, hw / 6))
            img[py][px] = c
        rail.append((x + 1.08 * hw * nx, y + 1.08 * hw * ny, hw, int(dist / 0.9)))
    # Railing on the sea side: posts and two rails, all shrinking with distance.
    for i, (x, y, hw, post) in enumerate(rail):
        hgt, bar, w = 1.5 + 0.42 * hw, max(1.0, 0.08 * hw), max(0.5, 0.03 * hw)
        if i and post != rail[i - 1][3]:
            put(x - w, x + w, y - hgt, y, (78, 80, 84))
        put(x - 0.5, x + 0.5, y - hgt, y - hgt + bar, (244, 245, 246))
        put(x - 0.5, x + 0.5, y - hgt / 2, y - hgt / 2 + bar * 0.7, (206, 208, 212))


# ---------------------------------------------------------------- banner

def glyphs():
    """Serif capitals on a 13 px cap height: (advance, inside(x, y) tests)."""
    H = 13.0
    S, T = 2.1, 0.9  # thick and thin stroke widths

    def rect(x0, y0, x1, y1):
        return lambda x, y: x0 <= x < x1 and y0 <= y < y1

    def quad(p0, p1, w):  # straight stroke of width w between two points
        (ax, ay), (bx, by) = p0, p1
        lx, ly = bx - ax, by - ay
        ln = math.hypot(lx, ly)

        def f(x, y):
            t = ((x - ax) * lx + (y - ay) * ly) / (ln * ln)
            d = abs((x - ax) * ly - (y - ay) * lx) / ln
            return 0 <= t <= 1 and d <= w / 2
        return f

    def ring(cx, cy, rx, ry, side, cap, keep=lambda x, y: True):
        def f(x, y):
            o = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            i = ((x - cx) / (rx - side)) ** 2 + ((y - cy) / (ry - cap)) ** 2
            return o <= 1 < i and keep(x, y)
        return f

    def serif(xc, y, w=4.2):  # foot or head of a stem
        return rect(xc - w / 2, y - 0.8 if y > 1 else y, xc + w / 2, y + 0.8 if y < 1 else y)

    g = {}
    o = ring(6, H / 2, 5.8, H / 2, S + 0.3, T + 0.2)
    g["O"] = (12, [o])
    g["Q"] = (12, [o, quad((6.5, 10.5), (10.5, 14.6), 1.8)])
    g["I"] = (5, [rect(1.45, 0, 3.55, H), serif(2.5, 0), serif(2.5, H)])
    g["U"] = (13, [rect(1.6, 0, 1.6 + S, 8), rect(10.4, 0, 10.4 + T, 8),
                   ring(6.3, 7.5, 4.7, 5.5, S, T, lambda x, y: y >= 7.5),
                   serif(2.65, 0), serif(10.85, 0, 3.4)])
    g["N"] = (13, [rect(1.2, 0, 1.2 + T, H), rect(11, 0, 11 + T, H),
                   quad((1.6, 0.4), (11.4, 12.6), S + 0.3),
                   serif(1.1, 0, 3.2), serif(11.45, 0, 3.4), serif(1.65, H, 3.4)])
    g["T"] = (12, [rect(0.5, 0, 11.5, 1.3), rect(5, 0, 5 + S, H), serif(6.05, H),
                   rect(0.5, 0, 1.4, 3), rect(10.6, 0, 11.5, 3)])
    g["A"] = (13, [quad((6.5, 0), (1.8, H - 0.4), T + 0.2), quad((6.5, 0), (11.2, H - 0.4), S + 0.4),
                   rect(3.9, 8.0, 9.1, 8.0 + T), serif(1.8, H, 3.4), serif(11.3, H, 4)])
    g["R"] = (12, [rect(1.5, 0, 1.5 + S, H), rect(1.5, 0, 6, T), rect(1.5, 6.4, 6, 6.4 + T),
                   ring(6, 3.6, 4.0, 3.6, S, T - 0.1, lambda x, y: x >= 6),
                   quad((5.5, 6.8), (10.6, H - 0.4), S), serif(2.55, 0), serif(2.55, H), serif(10.8, H, 2.6)])
    g["S"] = (10, [ring(4.6, 3.4, 4.0, 3.4, S - 0.2, T + 0.1, lambda x, y: x <= 4.6 or y <= 3.4 and (x < 8.0 or y > 2.2)),
                   ring(4.6, 9.6, 4.1, 3.4, S - 0.2, T + 0.1, lambda x, y: x >= 4.6 or y >= 9.6),
                   quad((2.2, 5.5), (7.0, 7.5), S - 0.3), rect(7.9, 0.6, 8.7, 3.1), rect(0.5, 9.6, 1.3, 12.4)])
    return g


def banner():
    W, Hh, word, gap = 160, 15, "QUINTAROS", 4.4
    g = glyphs()
    total = sum(g[ch][0] for ch in word) + gap * (len(word) - 1)
    x0, y0 = (W - total) / 2.0, 1.0
    placed = []
    for ch in word:
        placed.append((x0, g[ch][1]))
        x0 += g[ch][0] + gap
    # Silver: bright top, a darker band just below the middle, lighter again at the foot.
    shade = lambda y: 1.0 - 0.4 * math.exp(-((y - 7.6) / 2.6) ** 2) - 0.1 * (y / 13.0)
    palette = [(v, v, v) for v in range(0, 256, 17)]
    rows, n = [], 6
    for py in range(Hh):
        row = []
        for px in range(W):
            cov = 0
            for sy in range(n):
                for sx in range(n):
                    x, y = px + (sx + 0.5) / n, py + (sy + 0.5) / n - y0
                    for gx, parts in placed:
                        if gx - 1 <= x < gx + 16 and any(p(x - gx, y) for p in parts):
                            cov += 1
                            break
            level = cov / float(n * n) * shade(py + 0.5 - y0) * 255
            row.append(int(round(level / 17.0)))
        rows.append(row)
    return rows, palette


# ---------------------------------------------------------------- icon

VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (191, 191, 191), (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, LGREY, DGREY, GREEN, WHITE, CLEAR = 0, 7, 8, 10, 15, None


def monitor(size):
    img = [[CLEAR] * size for _ in range(size)]

    def box(x0, y0, x1, y1, c):  # inclusive corners
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                img[y][x] = c

    def bevel(x0, y0, x1, y1):  # raised grey block, lit from the upper left
        box(x0, y0, x1, y1, DGREY)
        box(x0, y0, x1 - 1, y1 - 1, WHITE)
        box(x0 + 1, y0 + 1, x1 - 1, y1 - 1, LGREY)

    if size == 32:
        bevel(2, 1, 29, 23)
        box(5, 4, 26, 20, DGREY)
        box(6, 5, 26, 20, BLACK)
        box(12, 24, 19, 25, DGREY)
        box(13, 24, 18, 24, LGREY)
        bevel(5, 26, 26, 30)
        box(22, 28, 23, 28, GREEN)
    else:
        bevel(1, 0, 14, 11)
        box(3, 2, 12, 9, BLACK)
        box(6, 12, 9, 12, DGREY)
        bevel(3, 13, 12, 15)
        box(10, 14, 10, 14, GREEN)
    rows = [[0 if c is None else c for c in r] for r in img]
    mask = [[1 if c is None else 0 for c in r] for r in img]
    return size, rows, mask


# ---------------------------------------------------------------- checks

def check():
    def info(name):
        with open(os.path.join(HERE, name), "rb") as f:
            d = f.read()
        return d, struct.unpack_from("<IiiHHI", d, 14 if d[:2] == b"BM" else 0)

    def pixels(d, off, w, h, bpp):
        stride = (w * bpp + 31) // 32 * 4
        assert len(d) >= off + stride * h
        for y in range(h):
            line = d[off + y * stride:off + y * stride + stride]
            for x in range(w):
                if bpp == 24:
                    yield line[3 * x + 2], line[3 * x + 1], line[3 * x]
                elif bpp == 8:
                    yield line[x]
                else:
                    yield (line[x // 2] >> (0 if x & 1 else 4)) & 15

    def palette(d, at, count):
        return [(d[at + 4 * i + 2], d[at + 4 * i + 1], d[at + 4 * i]) for i in range(count)]

    for name, w, h, bpp in [("marble256.bmp", 256, 256, 8), ("marble32.bmp", 32, 32, 24),
                            ("landscape256.bmp", 256, 256, 24), ("landscape32.bmp", 32, 32, 24),
                            ("banner.bmp", 160, 15, 4)]:
        d, (size, bw, bh, planes, bb, comp) = info(name)
        assert d[:2] == b"BM" and size == 40 and (bw, bh, planes, bb, comp) == (w, h, 1, bpp, 0), name
        off = struct.unpack_from("<I", d, 10)[0]
        px = list(pixels(d, off, w, h, bpp))
        if bpp <= 8:
            pal = palette(d, 54, 1 << bpp)
            used = {pal[i] for i in px}
            assert not any(c in FORBIDDEN for c in pal), name
        else:
            used = set(px)
        assert not (used & FORBIDDEN), name
    d, _ = info("gyrolith.ico")
    assert struct.unpack_from("<HHH", d, 0) == (0, 1, 2)
    for k, s in enumerate((32, 16)):
        w, h, colours, _, planes, bpp, n, off = struct.unpack_from("<BBBBHHII", d, 6 + 16 * k)
        assert (w, h, colours, planes, bpp) == (s, s, 16, 1, 4)
        hs, bw, bh, _, bb, comp = struct.unpack_from("<IiiHHI", d, off)
        assert (hs, bw, bh, bb, comp) == (40, s, 2 * s, 4, 0)
        pal = palette(d, off + 40, 16)
        assert not any(c in FORBIDDEN for c in pal)
        assert n == 40 + 64 + s * ((s * 4 + 31) // 32 * 4) + s * ((s + 31) // 32 * 4)


def main():
    m = marble()
    write_bmp("marble256.bmp", 256, 256, 8, m, [(i, i, i) if i not in (128, 192, 223) else (i - 1,) * 3
                                                for i in range(256)])
    write_bmp("marble32.bmp", 32, 32, 24, reduce32([[(g, g, g) for g in r] for r in m]))
    flat = [g for r in m for g in r]
    print("marble grey range %d..%d, mean %.1f" % (min(flat), max(flat), sum(flat) / len(flat)))
    land = landscape()
    write_bmp("landscape256.bmp", 256, 256, 24, land)
    write_bmp("landscape32.bmp", 32, 32, 24, reduce32(land))
    rows, pal = banner()
    write_bmp("banner.bmp", 160, 15, 4, rows, pal)
    write_ico("gyrolith.ico", [monitor(32), monitor(16)], VGA)
    check()
    print("pictures written and checked")


if __name__ == "__main__":
    main()

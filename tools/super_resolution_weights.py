#!/usr/bin/env python3
"""Trains the 2x super-resolution network on luminance pairs and writes its weight table,
Render/gl/passes/SuperResolutionWeights.inc, then measures it on held-out pictures.

Usage: tools/super_resolution_weights.py DATA_DIR [OUTPUT] [STEPS]
       tools/super_resolution_weights.py DATA_DIR [OUTPUT] --report

DATA_DIR is the public Lottie corpus folder (shared/data/lottie). The fitting pictures are the line drawings
embedded in 29056-nepenthe-illustration.json, the photograph embedded in image_embedded.json, and the photographs
and drawings of the Debian packages TRAINING_PACKAGES (TRAINING_PICTURES), flattened over white (and over grey
where they have transparent parts); crops are taken in the four quarter turns and their mirror images. Held out
(never fitted on): images/img_0.png of the corpus and the pictures of another Debian package that
super_resolution_held_out.txt lists; after the fit (or, with --report, for the table already in OUTPUT) the tool
prints for each the PSNR of the network, Catmull-Rom and Lanczos-3 (each to 8-bit levels) and their RMS error in
the outer three rows and columns. Set-up: scripts/install-deps tools/super_resolution_deps.txt installs the
packages, torch and numpy.

A pair is a picture (luminance Y = 0.299 R + 0.587 G + 0.114 B of 8-bit values) and its 2 x 2 box average. The
model below reproduces the pass's four GPU stages on the pair, texel for texel: the stages run on the picture with
MIRROR texels of its mirror image around it, so that the reads of the picture's own outputs never reach a clamped
edge; the pre-filter reads exact texels of the mirrored input, 24 features come from 6 x 6 taps (tiles of four
channels), the 2 x 2 mapping is read bilinearly a quarter texel off, the 6 x 6 reconstruction is applied as a
stride-2 transposed convolution (each of the four positions of an output 2 x 2 block takes its own 3 x 3 x 12 of the
432 weights, read at exact texels), every read clamped to its own tile. The pass then holds each output pixel to
the range of the 2 x 2 input texels around it (footprint_range): the report puts that bound in, the fit leaves it
out (trained through it, the network fits the drawings at the cost of the photographs). It runs on the CPU with
python3-numpy and python3-torch (/usr/bin/python3).

The weights start linear (see linear_start: feature and mapped channels copy the pre-filtered luminance at
eleven offsets) and the reconstruction weights are then the least-squares fit over random crops of the pairs.
Then STEPS (default 2000) Adam steps on random crops train all the weights, the feature channels that the
linear start leaves unused first given small random weights (wake_unused) so that they can learn non-linear
work. The network reads mirrored picture past every edge of a crop, as the pass does past the picture's: a crop's
loss counts the pixels up to the picture's own edges and leaves out a margin inside its cut edges. The fixed
values (first tap of feature channels 0..3, their biases, the reconstruction bias) are kept. The run is
deterministic (fixed seeds, one thread; SR_THREADS sets more, which may change the last digits).
"""

import base64
import glob
import json
import os
import struct
import subprocess
import sys
import zlib

import numpy as np
import torch

# Debian packages whose pictures the fitting reads besides the corpus (photographs; drawings), and the files.
TRAINING_PACKAGES = ["lomiri-wallpapers-16.04", "desktop-base"]
TRAINING_PICTURES = ["/usr/share/backgrounds/*_by_*.jpg", "/usr/share/desktop-base/*-theme/grub/grub-4x3.png",
                     "/usr/share/plymouth/themes/*/background.png"]
# Photographs are fitted on their centre, at most this many pixels square.
TRAINING_SIDE = 1536
# Held out: a picture of the corpus that the fitting never reads, and the pictures of another Debian package that
# super_resolution_held_out.txt lists; the engine's tests measure the pass on the same pictures.
HELD_OUT_PACKAGES = ["mate-backgrounds"]
HELD_OUT_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "super_resolution_held_out.txt")
HELD_OUT_SIDE = (1024, 768)

FIRST_TAP = [0.239, 0.6935, 3.865, -0.08295]
FIRST_BIASES = [-0.09481341, -0.09043419, -1.1155417, 0.11924907]
RECONSTRUCTION_BIAS = 0.3150385
CROP = 32
BATCH = 24
FIT_REPEATS = 2
FIT_CROP = 32
# Low-resolution texels of real picture around every crop: an output block depends on the input texels from 6
# before it to 7 after it, so the loss, taken inside the margin, never sees the crop's clamped edges.
MARGIN = 8
EDGE_ODDS = 0.25
STEPS = 2000
# The reconstruction reads the mapped texels around (I + SHIFT_X, J + SHIFT_Y) for the output block (2I, 2J).
SHIFT_X = 1
SHIFT_Y = 0
# Texels of mirrored picture that the pass's stages compute around the picture (kMargin in SuperResolutionPass.cpp).
MIRROR = 8


def read_png(data):
    """RGBA float array (rows top first, 0..1) of an 8-bit (or palette 1..8-bit) PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos = 8
    idat = b""
    palette = None
    trns = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = np.frombuffer(body, np.uint8).reshape(-1, 3)
        elif kind == b"tRNS":
            trns = np.frombuffer(body, np.uint8)
        elif kind == b"IDAT":
            idat += body
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    bpp = max(1, bits // 8)
    raw = zlib.decompress(idat)
    rows = np.zeros((height, stride), np.uint8)
    previous = np.zeros(stride, np.int32)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = np.frombuffer(raw, np.uint8, stride, y * (stride + 1) + 1).astype(np.int32)
        if kind == 0:
            out = line
        elif kind == 1:
            padded = np.concatenate([line, np.zeros((-stride) % bpp, np.int32)]).reshape(-1, bpp)
            out = (np.cumsum(padded, axis=0) & 255).reshape(-1)[:stride]
        elif kind == 2:
            out = (line + previous) & 255
        else:
            out = np.zeros(stride, np.int32)
            for x in range(stride):
                a = out[x - bpp] if x >= bpp else 0
                b = previous[x]
                c = previous[x - bpp] if x >= bpp else 0
                if kind == 3:
                    p = (a + b) // 2
                else:
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    p = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                out[x] = (line[x] + p) & 255
        rows[y] = out
        previous = out
    if depth < 8:
        bitsrow = np.unpackbits(rows, axis=1)[:, :width * depth].reshape(height, width, depth)
        values = (bitsrow * (1 << np.arange(depth - 1, -1, -1))).sum(axis=2).astype(np.uint8)[:, :, None]
    else:
        values = rows[:, :width * channels].reshape(height, width, channels)
    if colour == 3:
        alpha = np.full(len(palette), 255, np.uint8)
        if trns is not None:
            alpha[:len(trns)] = trns
        rgba = np.concatenate([palette, alpha[:, None]], axis=1)[values[:, :, 0]]
    elif colour == 6:
        rgba = values
    elif colour == 2:
        rgba = np.concatenate([values, np.full((height, width, 1), 255, np.uint8)], axis=2)
    elif colour == 0:
        rgba = np.concatenate([values.repeat(3, axis=2), np.full((height, width, 1), 255, np.uint8)], axis=2)
    else:
        rgba = np.concatenate([values[:, :, :1].repeat(3, axis=2), values[:, :, 1:]], axis=2)
    return rgba.astype(np.float64) / 255.0


def embedded_images(path):
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    for asset in document.get("assets", []):
        p = asset.get("p", "")
        if p.startswith("data:image/png;base64,"):
            yield asset.get("id", ""), read_png(base64.b64decode(p.split(",", 1)[1]))


def luminance_over(rgba, background):
    """8-bit luminance of the picture flattened over a grey background, as the test reads it."""
    rgb = rgba[:, :, :3] * rgba[:, :, 3:] + background * (1.0 - rgba[:, :, 3:])
    rgb = np.round(rgb * 255.0) / 255.0
    return rgb @ np.array([0.299, 0.587, 0.114])


def box_half(y):
    h, w = y.shape[0] // 2 * 2, y.shape[1] // 2 * 2
    y = y[:h, :w]
    return np.round((y[0::2, 0::2] + y[1::2, 0::2] + y[0::2, 1::2] + y[1::2, 1::2]) / 4.0 * 255.0) / 255.0, y


class Network(torch.nn.Module):
    def __init__(self):
        super().__init__()
        g = torch.Generator().manual_seed(94)
        feature = torch.zeros(36, 24)
        feature_bias = torch.zeros(24)
        mapping = torch.zeros(6, 4, 4, 12)
        mapping_bias = torch.zeros(12)
        reconstruction = torch.zeros(3, 36, 4)
        # The pass-through start: see SuperResolutionPass.cpp.
        for c in (4, 8, 16, 20):
            feature[2 * 6 + 3, c] = 1.0
        for c in (0, 4, 8):
            mapping[5, 1, 0, c] = 1.0
        for c in (1, 5, 9):
            mapping_bias[c] = 1.0
        for y in (4, 5):
            for x in (0, 1):
                reconstruction[0, y * 6 + x, 0] = 0.25
        reconstruction[0, 4 * 6, 1] = -RECONSTRUCTION_BIAS
        noise = float(os.environ.get("SR_INIT_NOISE", "0.01"))
        self.feature = torch.nn.Parameter(feature + noise * torch.randn(feature.shape, generator=g))
        self.feature_bias = torch.nn.Parameter(feature_bias + 0.3)
        self.mapping = torch.nn.Parameter(mapping + noise * torch.randn(mapping.shape, generator=g))
        self.mapping_bias = torch.nn.Parameter(mapping_bias + 0.3)
        self.reconstruction = torch.nn.Parameter(reconstruction + noise * torch.randn(reconstruction.shape, generator=g))
        self.fixed_feature = torch.tensor(FIRST_TAP, dtype=torch.float32)
        self.fixed_bias = torch.tensor(FIRST_BIASES, dtype=torch.float32)

    def weights(self):
        """The weights with the fixed values in place."""
        feature = self.feature.clone()
        feature[0, :4] = self.fixed_feature
        bias = self.feature_bias.clone()
        bias[:4] = self.fixed_bias
        return feature, bias, self.mapping, self.mapping_bias, self.reconstruction

    def forward(self, low, inputs_only=False, bounded=False):
        """low: (n, h, w) luminance in GL order (row 0 at the bottom). Returns (n, 2h, 2w) luminance, with bounded
        held to the range of the 2 x 2 input texels around each pixel as the pass draws it, or with inputs_only
        the mapped channels (n, 12, h + 2 MIRROR, w + 2 MIRROR)."""
        n, h, w = low.shape
        feature, feature_bias, mapping, mapping_bias, reconstruction = self.weights()
        pad = torch.nn.functional.pad
        conv = torch.nn.functional.conv2d
        # The stages run on the picture with MIRROR texels of its mirror image around it; their reads are clamped
        # to that. Pre-filter: exact reads of the mirrored input.
        p = mirror_pad(low[:, None], MIRROR + 3)
        h, w = h + 2 * MIRROR, w + 2 * MIRROR

        def at(dy, dx):
            return p[:, :, 3 + dy:3 + dy + h, 3 + dx:3 + dx + w]

        pre = (2.0 * (at(-1, -1) + at(-1, 1) + at(2, -1) + at(2, 1)) + 3.0 * (at(0, -1) + at(0, 2))
               + 18.0 * at(0, 0)) / 32.0
        # Features: tap (ty, tx) reads the offset (dx, dy) = (tx - 2, 3 - ty), clamped.
        p = pad(pre, (2, 3, 2, 3), mode="replicate")
        kernel = feature.reshape(6, 6, 24).flip(0).permute(2, 0, 1)[:, None]
        features = torch.relu(conv(p, kernel) + feature_bias[None, :, None, None])  # (n, 24, h, w)
        # Reads of the feature tiles and of the mapped tiles are clamped to their own tile.
        p = pad(features, (3, 3, 3, 3), mode="replicate")
        # Mapping: group g (tile column g mod 3, row g div 3), tap (y, x) at texel u = tile + (i - 2.75 + x,
        # j - 0.75 - y): texels floor(u) and floor(u) + 1 with weights 0.75 and 0.25 on each axis, that is the
        # shifts dy in -2..0 and dx in -3..-1.
        spread = torch.zeros(3, 3, 4)
        for y in range(2):
            for x in range(2):
                for a, fa in ((0, 0.75), (1, 0.25)):
                    for b, fb in ((0, 0.75), (1, 0.25)):
                        spread[1 - y + a, x + b, y * 2 + x] += fa * fb
        kernel = torch.einsum("abt,gtko->ogkab", spread, mapping).reshape(12, 24, 3, 3)
        groups = p[:, :, 1:h + 3, 0:w + 2]  # (n, 24, h + 2, w + 2)
        mapped = torch.relu(conv(groups, kernel) + mapping_bias[None, :, None, None])  # (n, 12, h, w)
        if inputs_only:
            return mapped
        m = 2 * MIRROR
        out = reconstruct(mapped, reconstruction)[:, m:-m, m:-m]
        if not bounded:
            return out
        lowest, highest = footprint_range(low)
        return torch.minimum(torch.maximum(out, lowest), highest)


def footprint_range(low):
    """The least and the greatest of the 2 x 2 input texels around each output pixel (texels i0 and i0 + 1 with i0 =
    floor((o + 0.5) / 2 - 0.5) on each axis, mirrored past the edges): the pass holds the network's output to them,
    so that no light speck or dark halo passes what the picture around it holds. (n, 2h, 2w) each."""
    p = mirror_pad(low[:, None], 1)
    highest = torch.nn.functional.max_pool2d(p, 2, stride=1)[:, 0]
    lowest = -torch.nn.functional.max_pool2d(-p, 2, stride=1)[:, 0]
    rows = (torch.arange(2 * low.shape[1]) + 1) // 2
    columns = (torch.arange(2 * low.shape[2]) + 1) // 2
    return lowest[:, rows][:, :, columns], highest[:, rows][:, :, columns]


def mirror_pad(x, m):
    """x padded by m texels of its mirror image on each side of its last two axes (the mirror repeats where m is
    larger than a side), as GL's mirrored repeat reads it."""
    def index(n):
        i = torch.arange(-m, n + m) % (2 * n)
        return torch.where(i < n, i, 2 * n - 1 - i)
    return x[..., index(x.shape[-2]), :][..., index(x.shape[-1])]


def shifted_neighbours(mapped):
    """The mapped channels read for the reconstruction: texel (I + SHIFT_X + dx, J + SHIFT_Y + dy) of each
    channel's tile for dx, dy in -1..1, clamped to the tile; (n, 12, h + 2, w + 2), entry (J + 1, I + 1) at dx = dy
    = -1."""
    h, w = mapped.shape[2], mapped.shape[3]
    p = torch.nn.functional.pad(mapped, (4, 4, 4, 4), mode="replicate")
    return p[:, :, 3 + SHIFT_Y:3 + SHIFT_Y + h + 2, 3 + SHIFT_X:3 + SHIFT_X + w + 2]


def reconstruction_kernel(reconstruction):
    """The reconstruction weights as a transposed-convolution kernel (12, 1, 6, 6), rows upwards: weight row y is
    kernel row 5 - y."""
    return reconstruction.reshape(3, 6, 6, 4).permute(0, 3, 1, 2).reshape(12, 1, 6, 6).flip(2)


def reconstruct(mapped, reconstruction):
    """A stride-2 transposed convolution: output (2I + a, 2J + b) takes from texel (I + SHIFT_X + dx, J + SHIFT_Y +
    dy) the weights of tap (3 - b + 2 dy, a + 2 - 2 dx), so each of the four positions of a 2 x 2 block has its own
    3 x 3 x 12 weights."""
    n, _, h, w = mapped.shape
    out = torch.nn.functional.conv_transpose2d(
        shifted_neighbours(mapped), reconstruction_kernel(reconstruction), stride=2, padding=4)
    return out[:, 0] + RECONSTRUCTION_BIAS


def linear_start(network):
    """Weights that make the network linear: feature channels 4..14 copy the pre-filtered luminance at
    offsets (fdx, fdy), mapped channels 0..10 copy one feature each through one tap (a mapped copy sits at
    fdx - 2.75 + x, fdy - 0.75 - y), mapped channel 11 is the constant 1; the reconstruction is then fitted."""
    copies = [(fdx, fdy, 1, 0) for fdy in (-1, 1, 3) for fdx in (-1, 1, 3)] + [(2, 0, 1, 0), (0, 2, 1, 0)]
    with torch.no_grad():
        for t in (network.feature, network.feature_bias, network.mapping, network.mapping_bias, network.reconstruction):
            t.zero_()
        for o, (fdx, fdy, x, y) in enumerate(copies):
            c = 4 + o
            network.feature[(3 - fdy) * 6 + (fdx + 2), c] = 1.0
            network.mapping[c // 4, y * 2 + x, c % 4, o] = 1.0
        network.mapping_bias[11] = 1.0


def wake_unused(network, generator):
    """Small random weights for the feature channels the linear start leaves unused (15..23) and for their way
    into the mapped channels, with a bias that keeps them above the ReLU's floor, so that Adam steps can give
    them non-linear work; the output barely changes."""
    with torch.no_grad():
        network.feature[:, 15:] = 0.1 * torch.randn(36, 9, generator=generator)
        network.feature_bias[15:] = 0.05
        for c in range(15, 24):
            network.mapping[c // 4, :, c % 4, :11] = 0.001 * torch.randn(4, 11, generator=generator)


def fit_reconstruction(network, pairs, rng, ridge=1e-7):
    """Least squares for the reconstruction weights, the earlier stages fixed: the output is linear in them, and
    each position (a, b) of a 2 x 2 block has its own 108 of the 432."""
    normal = torch.zeros(4, 108, 108, dtype=torch.float64)
    right = torch.zeros(4, 108, dtype=torch.float64)
    with torch.no_grad():
        for start in [s for _ in range(FIT_REPEATS) for s in range(0, len(pairs), BATCH)]:
            low, high, mask = crops(pairs[start:start + BATCH], FIT_CROP, rng)
            n, h, w = low.shape
            x = shifted_neighbours(network(low, inputs_only=True))  # (n, 12, h + 2 MIRROR + 2, w + 2 MIRROR + 2)
            # z[n, j, i, dy, dx, c]
            e = MIRROR + 1
            z = torch.stack([torch.stack([x[:, :, e + dy:e + dy + h, e + dx:e + dx + w] for dx in (-1, 0, 1)], -1)
                             for dy in (-1, 0, 1)], -2).permute(0, 2, 3, 4, 5, 1).reshape(-1, 108).double()
            for b in range(2):
                for a in range(2):
                    counted = mask[:, b::2, a::2].reshape(-1) > 0
                    target = (high[:, b::2, a::2] - RECONSTRUCTION_BIAS).reshape(-1)[counted].double()
                    rows = z[counted]
                    normal[2 * b + a] += rows.T @ rows
                    right[2 * b + a] += rows.T @ target
        taps = torch.zeros(3, 6, 6, 4)
        for b in range(2):
            for a in range(2):
                m = normal[2 * b + a]
                m = m + ridge * torch.trace(m) / 108 * torch.eye(108, dtype=torch.float64)
                solved = torch.linalg.solve(m, right[2 * b + a]).float().reshape(3, 3, 12)  # dy, dx, c
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        taps[:, 3 - b + 2 * dy, a + 2 - 2 * dx, :] = solved[dy + 1, dx + 1].reshape(3, 4)
        network.reconstruction.copy_(taps.reshape(3, 36, 4))


def read_picture(path):
    """RGBA float array (rows top first, 0..1) of a picture file, as ImageMagick's convert reads it."""
    data = subprocess.run(["convert", path, "-depth", "8", "-alpha", "on", "pam:-"], capture_output=True,
                          check=True).stdout
    header, body = data.split(b"ENDHDR\n", 1)
    fields = dict(line.split(b" ", 1) for line in header.split(b"\n")[1:] if b" " in line)
    width, height, depth = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]), int(fields[b"DEPTH"])
    assert depth == 4, path
    return np.frombuffer(body, np.uint8, width * height * 4).reshape(height, width, 4).astype(np.float64) / 255.0


def centre(rgba, side):
    """The centre of the picture, at most side x side pixels."""
    h, w = rgba.shape[:2]
    y, x = max(0, (h - side) // 2), max(0, (w - side) // 2)
    return rgba[y:y + side, x:x + side]


def package_pictures(patterns):
    """(name, path) of the files that the glob patterns find, sorted, each file once, and the patterns that find
    none."""
    found, missing, seen = [], [], set()
    for pattern in patterns:
        paths = sorted(glob.glob(pattern))
        # A theme link (desktop-base's active-theme) names a picture that its own theme already gives.
        found += [(os.path.basename(path), path) for path in paths
                  if os.path.realpath(path) not in seen and not seen.add(os.path.realpath(path))]
        if not paths:
            missing.append(pattern)
    return found, missing


def training_pairs(data_dir):
    """(low, high) luminance pairs in GL order (row 0 at the bottom), one per picture and background."""
    pictures = list(embedded_images(os.path.join(data_dir, "29056-nepenthe-illustration.json")))
    pictures += [("photo " + n, p) for n, p in embedded_images(os.path.join(data_dir, "image_embedded.json"))]
    found, missing = package_pictures(TRAINING_PICTURES)
    if missing:
        sys.exit("no training pictures at %s: install the Debian packages %s" % (", ".join(missing), ", ".join(TRAINING_PACKAGES)))
    pictures += [(name, centre(read_picture(path), TRAINING_SIDE)) for name, path in found]
    pairs = []
    for name, rgba in pictures:
        if min(rgba.shape[:2]) < 2 * (max(CROP, FIT_CROP) + 2 * MARGIN):
            continue
        # Over white, and over grey where the picture has transparent parts.
        for background in (1.0, 0.5) if rgba[:, :, 3].min() < 1.0 else (1.0,):
            low, high = box_half(luminance_over(rgba, background))
            pairs.append((torch.tensor(low[::-1].copy(), dtype=torch.float32),
                          torch.tensor(high[::-1].copy(), dtype=torch.float32)))
    return pairs


def crops(pairs, size, rng):
    """A random (size + 2 MARGIN) square crop (low resolution) of each pair and its high-resolution picture, in
    one of the eight quarter turns and mirror images, stacked, with a mask of the pixels the loss counts. The
    network reads mirrored picture past every edge of a crop, as the pass does past the picture's: the loss counts
    the pixels up to an edge of the crop that is the picture's own edge (with the odds EDGE_ODDS on each side) and
    leaves out MARGIN texels inside the others, where mirrored texels would stand in for real picture.
    Returns (n, s, s), (n, 2 s, 2 s) and (n, 2 s, 2 s) with s = size + 2 MARGIN."""
    lows, highs, masks = [], [], []
    outer = size + 2 * MARGIN
    for low, high in pairs:
        origin, valid = [], []
        for extent in low.shape:
            u = rng.random()
            if u < EDGE_ODDS:
                origin.append(0)
                valid.append((0, outer - MARGIN))
            elif u < 2 * EDGE_ODDS:
                origin.append(extent - outer)
                valid.append((MARGIN, outer))
            else:
                origin.append(rng.integers(0, extent - outer + 1))
                valid.append((MARGIN, outer - MARGIN))
        y, x = origin
        mask = torch.zeros(2 * outer, 2 * outer)
        mask[2 * valid[0][0]:2 * valid[0][1], 2 * valid[1][0]:2 * valid[1][1]] = 1.0
        turn = int(rng.integers(8))
        views = []
        for view in (low[y:y + outer, x:x + outer], high[2 * y:2 * (y + outer), 2 * x:2 * (x + outer)], mask):
            view = torch.rot90(view, turn % 4, (0, 1))
            views.append(torch.flip(view, (1,)) if turn >= 4 else view)
        lows.append(views[0])
        highs.append(views[1])
        masks.append(views[2])
    return torch.stack(lows), torch.stack(highs), torch.stack(masks)


def loss_of(out, high, mask):
    """Mean squared error over the masked pixels."""
    return ((out - high) ** 2 * mask).sum() / mask.sum()


def number(v):
    text = "%.9g" % v
    return text if any(c in text for c in ".e") else text + ".0"


def write_table(path, network):
    feature, feature_bias, mapping, mapping_bias, reconstruction = [t.detach().numpy().astype(np.float32)
                                                                   for t in network.weights()]

    def row(values):
        return ", ".join(number(float(v)) + "f" for v in values)

    lines = ["// Written by tools/super_resolution_weights.py; do not edit.",
             "// The 2x super-resolution network's trained weights, in the layouts of NetworkWeights.", ""]
    lines.append("const float kTrainedFeature[36][24] = {")
    lines += ["    {%s}," % row(feature[t]) for t in range(36)]
    lines.append("};")
    lines.append("const float kTrainedFeatureBias[24] = {%s};" % row(feature_bias))
    lines.append("const float kTrainedMapping[6][4][4][12] = {")
    for g in range(6):
        lines.append("    {")
        for t in range(4):
            lines.append("        {%s}," % ", ".join("{%s}" % row(mapping[g, t, k]) for k in range(4)))
        lines.append("    },")
    lines.append("};")
    lines.append("const float kTrainedMappingBias[12] = {%s};" % row(mapping_bias))
    lines.append("const float kTrainedReconstruction[3][36][4] = {")
    for g in range(3):
        lines.append("    {")
        lines += ["        {%s}," % row(reconstruction[g, t]) for t in range(36)]
        lines.append("    },")
    lines.append("};")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def enlarge_2x(low, kernel, reach):
    """A separable 2x enlargement (clamped borders) of a (h, w) array with kernel(t) over |t| < reach."""
    def along(a, axis):
        n = a.shape[axis]
        out = []
        for o in range(2 * n):
            t = (o + 0.5) / 2 - 0.5
            i0 = int(np.floor(t))
            taps = [(kernel(t - i), i) for i in range(i0 - reach + 1, i0 + reach + 1)]
            total = sum(k for k, _ in taps)
            out.append(sum(k / total * np.take(a, min(max(i, 0), n - 1), axis=axis) for k, i in taps))
        return np.stack(out, axis=axis)

    return along(along(low, 0), 1)


def catmull_rom_2x(low):
    """Plain Catmull-Rom 2x enlargement (clamped borders) of a (h, w) array."""
    def weights(t):
        t = abs(t)
        return 1.5 * t ** 3 - 2.5 * t ** 2 + 1 if t < 1 else (-0.5 * t ** 3 + 2.5 * t ** 2 - 4 * t + 2 if t < 2 else 0.0)

    return enlarge_2x(low, weights, 2)


def lanczos_2x(low):
    """Lanczos-3 2x enlargement (clamped borders, weights normalised) of a (h, w) array."""
    return enlarge_2x(low, lambda t: float(np.sinc(t) * np.sinc(t / 3)) if abs(t) < 3 else 0.0, 3)


def psnr(a, b):
    mse = float(((np.clip(a, 0, 1) - b) ** 2).mean())
    return 10 * np.log10(1.0 / mse)


def border_rms(a, b, rows=3):
    """RMS error in 8-bit levels over the outer rows and columns."""
    e = (np.clip(a, 0, 1) - b) * 255
    m = np.zeros(b.shape, bool)
    m[:rows] = m[-rows:] = True
    m[:, :rows] = m[:, -rows:] = True
    return float(np.sqrt((e[m] ** 2).mean()))


def held_out_pictures(data_dir):
    """(name, RGBA) of the held-out pictures, each cut to its centre HELD_OUT_SIDE (width, height) as the engine's
    test cuts it."""
    with open(HELD_OUT_LIST, encoding="utf-8") as f:
        found, missing = package_pictures([line.strip() for line in f if line.strip() and not line.startswith("#")])
    if missing:
        sys.exit("no held-out pictures at %s: install the Debian packages %s" % (", ".join(missing), ", ".join(HELD_OUT_PACKAGES)))
    held = [("img_0.png", read_picture(os.path.join(data_dir, "images", "img_0.png")))]
    for name, path in found:
        rgba = read_picture(path)
        h, w = rgba.shape[:2]
        cw, ch = min(w, HELD_OUT_SIDE[0]), min(h, HELD_OUT_SIDE[1])
        y, x = (h - ch) // 2, (w - cw) // 2
        held.append((name, rgba[y:y + ch, x:x + cw]))
    return held


def report(network, data_dir):
    """PSNR of the network, Catmull-Rom and Lanczos on each held-out picture, halved by a 2 x 2 box and enlarged
    twice, and the RMS error of each in the outer three rows and columns."""
    print("%-24s %11s %9s %9s %8s | border RMS: %7s %7s %7s" % ("held out", "size", "network", "Catmull", "Lanczos",
                                                                  "network", "Catmull", "Lanczos"))
    gains = []
    with torch.no_grad():
        for name, rgba in held_out_pictures(data_dir):
            low, high = box_half(luminance_over(rgba, 1.0))
            upright = torch.tensor(low[::-1].copy(), dtype=torch.float32)[None]
            learned = network(upright, bounded=True)[0].numpy()[::-1]
            # Each to 8-bit levels, as the pass draws.
            results = [np.round(np.clip(r, 0, 1) * 255) / 255 for r in (learned, catmull_rom_2x(low), lanczos_2x(low))]
            values = [psnr(r, high) for r in results] + [border_rms(r, high) for r in results]
            gains.append(values[0] - values[1])
            print("%-24s %11s %6.2f dB %6.2f dB %5.2f dB | %19.1f %7.1f %7.1f"
                  % ((name, "%d x %d" % (high.shape[1], high.shape[0])) + tuple(values)))
    print("gain over Catmull-Rom: %.2f to %.2f dB, mean %.2f dB" % (min(gains), max(gains), sum(gains) / len(gains)))


def read_table(path, network):
    """Sets the network's weights from a table that write_table wrote."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with torch.no_grad():
        for name, tensor in (("kTrainedFeature", network.feature), ("kTrainedFeatureBias", network.feature_bias),
                             ("kTrainedMapping", network.mapping), ("kTrainedMappingBias", network.mapping_bias),
                             ("kTrainedReconstruction", network.reconstruction)):
            body = text.split(name, 1)[1].split("=", 1)[1].split(";", 1)[0]
            values = [float(v) for v in body.replace("{", " ").replace("}", " ").replace("f", " ").replace(",", " ").split()]
            tensor.copy_(torch.tensor(values, dtype=torch.float32).reshape(tensor.shape))


def main():
    arguments = [a for a in sys.argv[1:] if a != "--report"]
    if not arguments:
        sys.exit(__doc__)
    data_dir = arguments[0]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    output = arguments[1] if len(arguments) > 1 else os.path.join(root, "Render/gl/passes/SuperResolutionWeights.inc")
    steps = int(arguments[2]) if len(arguments) > 2 else STEPS
    torch.manual_seed(94)
    torch.set_num_threads(int(os.environ.get("SR_THREADS", "1")))
    if "--report" in sys.argv:
        network = Network()
        read_table(output, network)
        report(network, data_dir)
        return
    rng = np.random.default_rng(94)
    pairs = training_pairs(data_dir)
    print("%d training pairs" % len(pairs), flush=True)
    network = Network()
    linear_start(network)
    if steps > 0:
        wake_unused(network, torch.Generator().manual_seed(94))
    fit_reconstruction(network, pairs, rng)
    with torch.no_grad():
        low, high, mask = crops(pairs[:BATCH], CROP, rng)
        print("linear fit: loss %.6f" % float(loss_of(network(low), high, mask)), flush=True)
    optimiser = torch.optim.Adam(network.parameters(), lr=1.5e-3)
    schedule = torch.optim.lr_scheduler.CosineAnnealingLR(optimiser, max(steps, 1))
    for step in range(steps):
        low, high, mask = crops([pairs[i] for i in rng.choice(len(pairs), size=BATCH, replace=False)], CROP, rng)
        loss = loss_of(network(low), high, mask)
        optimiser.zero_grad()
        loss.backward()
        optimiser.step()
        schedule.step()
        if step % 100 == 0 or step == steps - 1:
            print("step %d loss %.6f (%.2f dB)" % (step, float(loss), 10 * np.log10(1.0 / float(loss))), flush=True)
    with torch.no_grad():
        check = np.random.default_rng(4)
        low, high, mask = crops([pairs[i] for i in check.choice(len(pairs), size=8 * BATCH)], CROP, check)
        loss = float(loss_of(network(low), high, mask))
        print("training crops: loss %.6f (%.2f dB)" % (loss, 10 * np.log10(1.0 / loss)), flush=True)
    write_table(output, network)
    print("wrote", output, flush=True)
    report(network, data_dir)


if __name__ == "__main__":
    main()

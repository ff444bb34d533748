#!/usr/bin/env python3
"""Short sounds of the demo content, synthesised (mono 16-bit WAV, 44.1 kHz, deterministic):

  breaths     breath noise in the breathing guide's rhythm, two 8 s cycles: 1 s still,
              3 s breathing in (quieter), 1 s still, 3 s breathing out (louder)
  silence     8 s of nothing
  ui-highlight, ui-click, ui-popup   the interface sounds of the headset
  fire-crackle   a few seconds of crackling fire (loops)
  forest-birds   birdsong chirps over a breath of wind
  twig-snap      one dry snap
  page-flutter   a page of paper lifted and carried off (a soft rustle, about 0.8 s)

  make-sounds.py NAME OUT.wav
"""
import math
import random
import struct
import sys
import wave

RATE = 44100


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples))


def envelope(t, length, rise):
    """0 at both ends, 1 in the middle, raised-cosine edges `rise` seconds long."""
    if t < 0 or t > length:
        return 0.0
    edge = min(t, length - t)
    return 1.0 if edge >= rise else 0.5 - 0.5 * math.cos(math.pi * edge / rise)


def breaths(rng):
    out = []
    for _ in range(2):
        for phase, (length, amp) in enumerate(((1.0, 0.0), (3.0, 0.012), (1.0, 0.0), (3.0, 0.03))):
            n = int(length * RATE)
            low = 0.0
            for i in range(n):
                # Breath is mostly low, rushing noise: white noise through a one-pole low-pass.
                low += 0.25 * (rng.uniform(-1, 1) - low)
                out.append(amp * 2.2 * low * envelope(i / RATE, length, 0.5))
    return out


def tone(freqs, seconds, amp, decay):
    n = int(seconds * RATE)
    return [amp * math.exp(-decay * i / RATE) * sum(math.sin(2 * math.pi * f * i / RATE) for f in freqs) / len(freqs)
            * min(1.0, i / (0.004 * RATE)) for i in range(n)]


def popup():
    a = tone([660, 1320], 0.12, 0.35, 18)
    b = tone([990, 1980], 0.35, 0.35, 9)
    return a + b


def crackle(rng, seconds=4.0):
    n = int(seconds * RATE)
    out = [0.0] * n
    low = 0.0
    for i in range(n):  # the soft roar of the flames
        low += 0.02 * (rng.uniform(-1, 1) - low)
        out[i] = 0.25 * low
    for _ in range(int(seconds * 14)):  # pops of the wood
        at = rng.randrange(n - 2000)
        amp = rng.uniform(0.1, 0.6)
        for k in range(rng.randrange(80, 600)):
            out[at + k] += amp * rng.uniform(-1, 1) * math.exp(-k / 90.0)
    fade = int(0.05 * RATE)  # ends meet when looped
    for k in range(fade):
        g = k / fade
        out[k] *= g
        out[n - 1 - k] *= g
    return out


def birds(rng, seconds=5.0):
    n = int(seconds * RATE)
    out = [0.0] * n
    low = 0.0
    for i in range(n):
        low += 0.01 * (rng.uniform(-1, 1) - low)
        out[i] = 0.12 * low
    t = 0.2
    while t < seconds - 0.5:
        f0, f1 = rng.uniform(2600, 4200), rng.uniform(1800, 5200)
        length = rng.uniform(0.06, 0.16)
        start = int(t * RATE)
        phase = 0.0
        for k in range(int(length * RATE)):
            x = k / (length * RATE)
            phase += 2 * math.pi * (f0 + (f1 - f0) * x) / RATE
            out[start + k] += 0.25 * math.sin(phase) * math.sin(math.pi * x)
        t += length + rng.choice((0.05, 0.08, 0.4, 0.9))
    return out


def snap(rng):
    return [rng.uniform(-1, 1) * 0.8 * math.exp(-k / 140.0) for k in range(int(0.2 * RATE))]


def flutter(rng):
    # Noise smoothed a little (paper is soft, not hiss), in a few quick flaps that fade.
    out, last = [], 0.0
    n = int(0.8 * RATE)
    for k in range(n):
        t = k / RATE
        last = 0.6 * last + 0.4 * rng.uniform(-1, 1)
        flap = 0.5 + 0.5 * math.sin(2 * math.pi * 9 * t) ** 2
        out.append(0.45 * last * flap * envelope(t, 0.8, 0.15))
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    name, path = sys.argv[1], sys.argv[2]
    rng = random.Random(name)
    makers = {
        "breaths": lambda: breaths(rng),
        "silence": lambda: [0.0] * (8 * RATE),
        "ui-highlight": lambda: tone([1760], 0.05, 0.25, 60),
        "ui-click": lambda: tone([1320, 2640], 0.08, 0.4, 40),
        "ui-popup": popup,
        "fire-crackle": lambda: crackle(rng),
        "forest-birds": lambda: birds(rng),
        "twig-snap": lambda: snap(rng),
        "page-flutter": lambda: flutter(rng),
    }
    if name not in makers:
        sys.exit("unknown sound " + name)
    write(path, makers[name]())


if __name__ == "__main__":
    main()

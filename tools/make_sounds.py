#!/usr/bin/env python3
"""Synthesises the game's sounds and music loops as WAV files under content/sfx/ and
content/music/ (mono, 16-bit, 22050 Hz), one distinct sound per game event.

Run: python3 tools/make_sounds.py   (then commit the WAVs; standard library only)

Every sound is built from oscillators and noise through envelopes and resonant
filters: gunshots are a noise crack over a falling thump, the engines are loops whose
pitch the game raises with speed (a whole number of cycles long, so they loop without
a click), the music loops are short arrangements of drums, bass, pads and a lead.
The clip tables in content/audio/*.json no longer define these names, so the game reads
the files (a name defined in a table would win over its file).
"""
import array
import math
import pathlib
import random
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent
RATE = 22050
TAU = 2 * math.pi


# ---- building blocks -----------------------------------------------------------------
def silence(seconds):
    return [0.0] * int(seconds * RATE)


def osc(freq, seconds, shape="sine", phase=0.0):
    """An oscillator; `freq` is a number or a function of time (a sweep)."""
    n = int(seconds * RATE)
    out = [0.0] * n
    p = phase
    for i in range(n):
        f = freq(i / RATE) if callable(freq) else freq
        p += f / RATE
        x = p % 1.0
        if shape == "sine":
            out[i] = math.sin(TAU * x)
        elif shape == "saw":
            out[i] = 2 * x - 1
        elif shape == "square":
            out[i] = 1.0 if x < 0.5 else -1.0
        elif shape == "triangle":
            out[i] = 4 * abs(x - 0.5) - 1
    return out


def noise(seconds, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def env(sig, attack=0.005, decay=0.1, sustain=0.0, release=0.05, hold=None):
    """ADSR over the whole signal: held at `sustain` until `release` before its end."""
    n = len(sig)
    a, d, r = int(attack * RATE), int(decay * RATE), int(release * RATE)
    out = [0.0] * n
    for i in range(n):
        if i < a:
            g = i / max(1, a)
        elif i < a + d:
            g = 1 - (1 - sustain) * (i - a) / max(1, d)
        else:
            g = sustain
        if i > n - r:
            g *= max(0.0, (n - i) / max(1, r))
        out[i] = sig[i] * g
    return out


def expdecay(sig, seconds):
    k = math.exp(-1 / (seconds * RATE))
    g, out = 1.0, []
    for x in sig:
        out.append(x * g)
        g *= k
    return out


def biquad(sig, kind, freq, q=0.707):
    """A resonant filter (RBJ cookbook): "low", "high" or "band"; `freq` may be a
    function of time for a sweep."""
    out = [0.0] * len(sig)
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(sig):
        f = freq(i / RATE) if callable(freq) else freq
        if i % 32 == 0 or i == 0:
            w = TAU * min(f, RATE * 0.45) / RATE
            cw, alpha = math.cos(w), math.sin(w) / (2 * q)
            if kind == "low":
                b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
            elif kind == "high":
                b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
            else:
                b0, b1, b2 = alpha, 0.0, -alpha
            a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
            b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


def gain(sig, g):
    return [x * g for x in sig]


def mix(*sigs, length=None):
    n = length if length is not None else max(len(s) for s in sigs)
    out = [0.0] * n
    for s in sigs:
        for i in range(min(n, len(s))):
            out[i] += s[i]
    return out


def place(dest, sig, at, g=1.0):
    start = int(at * RATE)
    for i, x in enumerate(sig):
        j = start + i
        if j >= len(dest):
            break
        dest[j] += x * g


def drive(sig, amount):
    return [math.tanh(x * amount) / math.tanh(amount) for x in sig]


def echo(sig, delay, feedback, tail=0.0, wrap=False):
    """A feedback delay; `wrap` folds the tail onto the start (for loops)."""
    n = len(sig) + (0 if wrap else int(tail * RATE))
    out = sig + [0.0] * (n - len(sig))
    d = int(delay * RATE)
    for _ in range(2 if wrap else 1):
        for i in range(n):
            j = i - d
            if j >= 0:
                out[i] += out[j] * feedback
            elif wrap:
                out[i] += out[j % n] * feedback * 0.5
    return out


def note(name):
    names = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave + 1) - 69) / 12)


def normalise(sig, peak=0.85):
    m = max(1e-9, max(abs(x) for x in sig))
    return [x * peak / m for x in sig]


def seamless(sig, length, fade=0.08):
    """The first `length` seconds of `sig` (rendered a little longer) as a loop: its
    start is cross-faded with what follows its end, so the end runs on into the start."""
    n, x = int(length * RATE), int(fade * RATE)
    out = sig[:n]
    for i in range(x):
        k = i / x
        out[i] = sig[i] * k + sig[n + i] * (1 - k)
    return out


def write(name, sig, peak=0.85, loop=False):
    path = ROOT / "content" / f"{name}.wav"
    if not loop:
        # A few milliseconds of fade at both ends: no click where a sound starts or stops.
        sig = list(sig)
        k = min(len(sig) // 2, int(0.004 * RATE))
        for i in range(k):
            sig[i] *= i / k
            sig[-1 - i] *= i / k
    path.parent.mkdir(parents=True, exist_ok=True)
    data = array.array("h", (int(max(-1.0, min(1.0, x)) * 32767) for x in normalise(sig, peak)))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


# ---- effects -------------------------------------------------------------------------
def gunshot(seed, crack, thump, length):
    body = expdecay(biquad(noise(length, seed), "low", crack), length / 5)
    low = expdecay(osc(lambda t: thump * (1 - min(t / length, 0.7)), length, "sine"), length / 4)
    click = env(noise(0.01, seed + 1), 0.0005, 0.008)
    return drive(mix(gain(body, 0.9), gain(low, 0.8), click), 1.8)


def blip(freqs, step, shape="square", length=0.07, lowpass=4000):
    out = silence(step * len(freqs) + length)
    for k, f in enumerate(freqs):
        place(out, env(osc(f, length, shape), 0.002, length * 0.6, 0.3, 0.02), k * step)
    return biquad(out, "low", lowpass)


def chime(notes, step, length=0.5):
    out = silence(step * len(notes) + length)
    for k, n in enumerate(notes):
        f = note(n)
        tone = mix(osc(f, length, "sine"), gain(osc(f * 2.01, length, "sine"), 0.3), gain(osc(f * 3, length, "triangle"), 0.12))
        place(out, expdecay(env(tone, 0.003, 0.0, 1.0, 0.05), length / 3), k * step)
    return echo(out, 0.11, 0.25, tail=0.3)


def effects():
    write("sfx/fire", gunshot(11, 5200, 180, 0.18))
    write("sfx/enemy_fire", gunshot(12, 2400, 120, 0.22), peak=0.75)
    write("sfx/target_locked", blip([1320, 1760, 2200], 0.05, "square", 0.06))
    # A robot going down: a heavy blast, a falling whine, metal debris.
    blast = expdecay(biquad(noise(1.2, 13), "low", lambda t: 1800 * math.exp(-t * 3) + 120), 0.35)
    whine = env(osc(lambda t: 900 * math.exp(-t * 2.2) + 60, 1.0, "saw"), 0.01, 0.9, 0.0, 0.1)
    debris = silence(1.2)
    rng = random.Random(14)
    for _ in range(9):
        place(debris, expdecay(biquad(noise(0.12, rng.randint(0, 999)), "band", rng.uniform(2500, 6000), 6), 0.03),
              rng.uniform(0.15, 1.0), rng.uniform(0.2, 0.5))
    write("sfx/target_neutralized", drive(mix(gain(blast, 1.0), gain(biquad(whine, "low", 2500), 0.25), debris), 2.0))
    write("sfx/explosion", drive(mix(gain(expdecay(biquad(noise(1.6, 21), "low", 700), 0.5), 1.2),
                                     gain(expdecay(osc(lambda t: 70 - 30 * t, 1.6, "sine"), 0.4), 0.9)), 2.5))
    # The transformation: servos rising, a mechanical clunk at the end, a shimmer.
    servo = biquad(osc(lambda t: 180 + 500 * t + 30 * math.sin(TAU * 9 * t), 1.3, "saw"), "band", lambda t: 600 + 1400 * t, 3)
    clunks = silence(1.5)
    for at in (0.35, 0.8, 1.25):
        place(clunks, expdecay(mix(biquad(noise(0.2, int(at * 100)), "low", 900), gain(osc(95, 0.2), 0.8)), 0.05), at)
    shimmer = env(mix(osc(lambda t: 1200 + 800 * t, 1.5, "sine"), gain(osc(lambda t: 1800 + 1200 * t, 1.5, "sine"), 0.5)),
                  0.6, 0.3, 0.5, 0.4)
    write("sfx/transforming", mix(gain(env(servo, 0.05, 1.0, 0.8, 0.2), 0.6), clunks, gain(shimmer, 0.12)))
    write("sfx/level_complete", chime(["C5", "E5", "G5", "C6", "E6"], 0.11, 0.9))
    sad = silence(1.8)
    for k, n in enumerate(["G4", "F#4", "F4", "E4"]):
        place(sad, env(biquad(osc(lambda t, f=note(n): f * (1 + 0.01 * math.sin(TAU * 5 * t)), 0.55 if k < 3 else 1.0, "saw"),
                              "low", 1400), 0.02, 0.2, 0.6, 0.2), k * 0.32)
    write("sfx/level_failed", sad)
    tick = mix(env(osc(1000, 0.09, "square"), 0.001, 0.05, 0.2, 0.03), gain(env(osc(2000, 0.05, "sine"), 0.001, 0.04), 0.5))
    loop = silence(1.0)
    place(loop, biquad(tick, "low", 5000), 0.0)
    write("sfx/countdown", loop, loop=True)
    write("sfx/marker", chime(["E5", "B5"], 0.1, 0.5))
    # Thanks: a short, warm rising call, like a voice's "oh, thank you!" in tones.
    voice = silence(0.9)
    for k, (f0, f1, ln) in enumerate(((330, 420, 0.18), (440, 400, 0.16), (392, 523, 0.35))):
        v = osc(lambda t, a=f0, b=f1, l=ln: a + (b - a) * t / l, ln, "saw")
        v = biquad(biquad(v, "band", 800, 2.5), "low", 2400)
        place(voice, env(v, 0.02, 0.05, 0.8, 0.06), [0, 0.2, 0.38][k])
    write("sfx/thank_you", mix(voice, gain(chime(["G5", "D6"], 0.2, 0.5), 0.3)))
    write("sfx/death", drive(mix(expdecay(biquad(noise(1.4, 15), "low", 1200), 0.4),
                                 env(osc(lambda t: 600 * math.exp(-t * 1.5) + 40, 1.4, "saw"), 0.01, 1.3, 0.0, 0.1)), 1.5))
    write("sfx/hit", mix(expdecay(biquad(noise(0.15, 16), "band", 3200, 4), 0.03),
                         gain(expdecay(osc(lambda t: 400 - 800 * t, 0.15, "triangle"), 0.04), 0.6)))
    # Help calls: three rising pairs, each its own height.
    for k, pair in enumerate((("A4", "C5"), ("C5", "E5"), ("E5", "A5")), start=1):
        write(f"sfx/help_{k}", chime(list(pair), 0.16, 0.4))
    write("sfx/click", mix(expdecay(biquad(noise(0.04, 17), "band", 3500, 3), 0.006), gain(expdecay(osc(1800, 0.04), 0.01), 0.4)))
    coins = silence(0.6)
    for k, f in enumerate((1568, 2093, 2637)):
        place(coins, expdecay(mix(osc(f, 0.3, "square"), gain(osc(f * 1.5, 0.3, "sine"), 0.4)), 0.08), k * 0.06, 0.5)
    write("sfx/coins", biquad(coins, "low", 6000))
    write("sfx/splash", mix(expdecay(biquad(noise(0.8, 18), "low", lambda t: 3000 * math.exp(-t * 4) + 300), 0.2),
                            gain(expdecay(osc(lambda t: 180 - 100 * t, 0.5), 0.1), 0.4)))


def engines():
    # Loops one second long: every frequency is a whole number of hertz, so the end meets
    # the start; the game raises the pitch with the craft's speed.
    rng = random.Random(19)
    n = int(RATE * 1.1)
    boat = [0.0] * n
    for i in range(n):
        t = i / RATE
        pulse = 0.55 + 0.45 * math.sin(TAU * 28 * t) ** 2
        boat[i] = pulse * (0.7 * (2 * ((55 * t) % 1) - 1) + 0.5 * math.sin(TAU * 110 * t) + 0.25 * rng.uniform(-1, 1))
    boat = biquad(boat, "low", 900, 1.2)
    write("sfx/boat_engine", seamless(drive(boat, 1.6), 1.0), peak=0.7, loop=True)
    air = [0.0] * n
    for i in range(n):
        t = i / RATE
        chop = 0.6 + 0.4 * max(0.0, math.sin(TAU * 24 * t)) ** 3
        air[i] = chop * (0.6 * (2 * ((90 * t) % 1) - 1) + 0.35 * math.sin(TAU * 180 * t) + 0.2 * math.sin(TAU * 720 * t)
                         + 0.3 * rng.uniform(-1, 1))
    write("sfx/aircraft_engine", seamless(biquad(air, "low", 1600, 0.9), 1.0), peak=0.7, loop=True)


# ---- music ---------------------------------------------------------------------------
def kick():
    return expdecay(osc(lambda t: 45 + 110 * math.exp(-t * 30), 0.3, "sine"), 0.09)


def snare(seed):
    return mix(expdecay(biquad(noise(0.2, seed), "high", 1500), 0.05), gain(expdecay(osc(190, 0.2, "triangle"), 0.04), 0.5))


def hat(seed):
    return expdecay(biquad(noise(0.05, seed), "high", 7000), 0.012)


def pluck(f, length, shape="saw", cutoff=2200):
    return expdecay(biquad(osc(f, length, shape), "low", lambda t: cutoff * math.exp(-t * 6) + 200), length / 2.5)


def pad(freqs, length):
    tone = mix(*[gain(osc(f * d, length, "saw"), 0.3) for f in freqs for d in (1.0, 1.004)])
    return env(biquad(tone, "low", 1100), 0.25, 0.2, 0.8, 0.3)


def song(bpm, bars, chords, melody, drums=True, seed=0, lead="square"):
    beat = 60 / bpm
    length = bars * 4 * beat
    out = silence(length)
    for bar in range(bars):
        root, triad = chords[bar % len(chords)]
        t0 = bar * 4 * beat
        place(out, pad([note(n) for n in triad], 4 * beat), t0, 0.35)
        for k in range(8):  # eighth-note bass
            f = note(root) * (2 if k % 4 == 3 else 1)
            place(out, pluck(f, beat * 0.45, "square", 900), t0 + k * beat / 2, 0.5)
        if drums:
            for k in range(4):
                place(out, kick(), t0 + k * beat, 0.9 if k % 2 == 0 else 0.6)
                if k % 2 == 1:
                    place(out, snare(seed + bar * 4 + k), t0 + k * beat, 0.55)
            for k in range(8):
                place(out, hat(seed + 100 + bar * 8 + k), t0 + k * beat / 2, 0.25 if k % 2 else 0.15)
    for at, n, ln in melody:
        f = note(n)
        v = env(biquad(mix(osc(f, ln * beat, lead), gain(osc(f * 1.005, ln * beat, "saw"), 0.5)), "low", 2600), 0.01, 0.1, 0.7, 0.08)
        place(out, v, at * beat, 0.32)
    # The tail of the last bar wraps onto the first, so the loop has no seam.
    return echo(out, beat * 0.75, 0.22, wrap=True)


def music():
    theme_chords = [("C3", ["C4", "E4", "G4"]), ("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]), ("G2", ["G3", "B3", "D4"])]
    theme_melody = []
    line = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5", "E5", "C5", "A4", "C5", "D5", "G5", "F5", "D5"]
    for k, n in enumerate(line * 2):
        theme_melody.append((k * 2, n, 1.6 if k % 4 == 3 else 0.9))
    write("music/theme", song(112, 8, theme_chords, theme_melody, seed=1), peak=0.7, loop=True)
    game_chords = [("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]), ("C3", ["C4", "E4", "G4"]), ("G2", ["G3", "B3", "D4"])]
    arp = []
    for bar in range(8):
        _, triad = game_chords[bar % 4]
        for k in range(8):
            n = triad[k % 3]
            arp.append((bar * 4 + k * 0.5, n[:-1] + str(int(n[-1]) + 1), 0.4))
    write("music/gameplay", song(128, 8, game_chords, arp, seed=2, lead="triangle"), peak=0.7, loop=True)
    # The camp's ambience after a drop: water lapping, wind, a distant gull; loops.
    length = 8.1
    water = biquad(noise(length, 31), "low", lambda t: 500 + 300 * math.sin(TAU * t / 2))
    water = [x * (0.5 + 0.5 * math.sin(TAU * t / RATE / 1.0) ** 2) for t, x in enumerate(water)]
    wind = gain(biquad(noise(length, 32), "band", lambda t: 700 + 250 * math.sin(TAU * t / 8), 1.5), 0.5)
    gulls = silence(length)
    for at in (1.3, 1.7, 5.2):
        place(gulls, env(osc(lambda t: 1400 + 700 * math.sin(TAU * 3 * t) * (1 - t), 0.35, "triangle"), 0.02, 0.3, 0.0, 0.05), at, 0.12)
    write("music/ambience", seamless(mix(water, wind, gulls), 8.0), peak=0.6, loop=True)


def main():
    effects()
    engines()
    music()
    print("wrote content/sfx/*.wav and content/music/*.wav")


if __name__ == "__main__":
    main()

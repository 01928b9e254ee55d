"""Synthesised UI sounds and two short looping music tracks.

Plain Python (no numpy): each note is rendered once from a small additive wavetable into an
array of floats and mixed into the track; the music loops without a seam because every note's
tail that runs past the end is folded back onto the start. WAV bytes go to `oggenc` on stdin.
"""

import array
import io
import math
import random
import subprocess
import wave

RATE_SE = 32000
RATE_BGM = 32000

TABLE_SIZE = 4096


def _table(partials):
    t = array.array("f", [0.0] * TABLE_SIZE)
    for k in range(TABLE_SIZE):
        ph = 2 * math.pi * k / TABLE_SIZE
        t[k] = sum(a * math.sin(n * ph) for n, a in partials)
    peak = max(abs(v) for v in t) or 1.0
    for k in range(TABLE_SIZE):
        t[k] /= peak
    return t


# timbres: a soft electric-piano-like bell, a warm pad, a music-box pluck, a round bass
TABLES = {}


def table(name):
    if name not in TABLES:
        TABLES[name] = _table({
            "bell": [(1, 1.0), (2, 0.35), (3, 0.12), (4, 0.18), (6, 0.05)],
            "pad": [(1, 1.0), (2, 0.5), (3, 0.3), (4, 0.18), (5, 0.1), (6, 0.06)],
            "box": [(1, 1.0), (3, 0.25), (5, 0.12), (8, 0.06)],
            "bass": [(1, 1.0), (2, 0.25), (3, 0.08)],
            "sine": [(1, 1.0)],
        }[name])
    return TABLES[name]


def freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def note(rate, midi, length, timbre="bell", attack=0.005, decay=None, release=0.08, vol=0.3, vibrato=0.0,
         glide=0.0):
    """One note as an array of floats: table oscillator with an attack/exponential-decay envelope."""
    n = int(length * rate)
    tab = table(timbre)
    f0 = freq(midi)
    step0 = f0 * TABLE_SIZE / rate
    out = array.array("f", [0.0] * n)
    pos = 0.0
    na = max(1, int(attack * rate))
    nr = max(1, int(release * rate))
    dk = (1.0 / (decay * rate)) if decay else 0.0
    env_decay = math.exp(-dk) if decay else 1.0
    env = 1.0
    mask = TABLE_SIZE - 1
    vib_step = 2 * math.pi * 5.2 / rate
    for i in range(n):
        if i < na:
            a = i / na
        else:
            env *= env_decay
            a = env
        if i > n - nr:
            a *= (n - i) / nr
        step = step0
        if vibrato:
            step *= 1 + vibrato * math.sin(i * vib_step)
        if glide:
            step *= 1 + glide * i / n
        out[i] = tab[int(pos) & mask] * a * vol
        pos += step
    return out


def noise_burst(rate, length, vol=0.2, seed=1, lowpass=0.2):
    rng = random.Random(seed)
    n = int(length * rate)
    out = array.array("f", [0.0] * n)
    y = 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        out[i] = y * vol * (1 - i / n) ** 2
    return out


def mix_into(buf, src, at, loop=False):
    n = len(buf)
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            if not loop:
                break
            j %= n
        buf[j] += v


def silence(rate, seconds):
    return array.array("f", [0.0] * int(rate * seconds))


def to_wav(buf, rate, peak_level=0.7):
    """16-bit mono WAV bytes, scaled so the loudest sample reaches `peak_level`."""
    peak = max(1e-9, max(abs(v) for v in buf))
    g = peak_level / peak
    pcm = array.array("h", (int(max(-32767, min(32767, v * g * 32767))) for v in buf))
    bio = io.BytesIO()
    with wave.open(bio, "wb") as wf:
        wf.setnchannels(1)
        wf.setsampwidth(2)
        wf.setframerate(rate)
        wf.writeframes(pcm.tobytes())
    return bio.getvalue()


def encode_ogg(wav_bytes, quality=4):
    """Vorbis bytes from WAV bytes; a fixed stream serial keeps the output identical across runs."""
    proc = subprocess.run(["oggenc", "-Q", "-s", "20240611", "-q", str(quality), "-o", "-", "-"],
                          input=wav_bytes, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if proc.returncode != 0 or not proc.stdout:
        raise RuntimeError("oggenc failed: " + proc.stderr.decode("utf-8", "replace"))
    return proc.stdout


# ------------------------------------------------------------------ UI sounds

def se_tap():
    r = RATE_SE
    buf = silence(r, 0.16)
    mix_into(buf, note(r, 88, 0.12, "box", decay=0.03, vol=0.5), 0)
    mix_into(buf, note(r, 100, 0.06, "sine", decay=0.012, vol=0.2), 0)
    return buf, r


def se_cancel():
    r = RATE_SE
    buf = silence(r, 0.3)
    mix_into(buf, note(r, 79, 0.14, "box", decay=0.05, vol=0.45), 0)
    mix_into(buf, note(r, 74, 0.2, "box", decay=0.06, vol=0.45), int(0.08 * r))
    return buf, r


def se_popup_open():
    r = RATE_SE
    buf = silence(r, 0.45)
    for k, m in enumerate((79, 84, 88)):
        mix_into(buf, note(r, m, 0.32, "bell", decay=0.12, vol=0.3), int(k * 0.045 * r))
    mix_into(buf, note(r, 96, 0.3, "sine", decay=0.1, vol=0.08), int(0.13 * r))
    return buf, r


def se_popup_close():
    r = RATE_SE
    buf = silence(r, 0.35)
    for k, m in enumerate((86, 81, 76)):
        mix_into(buf, note(r, m, 0.24, "bell", decay=0.08, vol=0.28), int(k * 0.04 * r))
    return buf, r


def se_reward():
    r = RATE_SE
    buf = silence(r, 1.6)
    melody = [(0.0, 76), (0.09, 79), (0.18, 84), (0.27, 88), (0.42, 91)]
    for t, m in melody:
        mix_into(buf, note(r, m, 0.6 if m != 91 else 1.1, "bell", decay=0.25 if m != 91 else 0.45, vol=0.32),
                 int(t * r))
    for m in (60, 64, 67, 72):
        mix_into(buf, note(r, m, 1.1, "pad", attack=0.02, decay=0.5, vol=0.1), int(0.42 * r))
    rng = random.Random(7)
    for k in range(10):
        mix_into(buf, note(r, rng.choice((96, 98, 100, 103)), 0.18, "sine", decay=0.05, vol=0.07),
                 int((0.45 + k * 0.07) * r))
    return buf, r


def se_purchase():
    r = RATE_SE
    buf = silence(r, 0.9)
    for k, m in enumerate((84, 88, 91, 96)):
        mix_into(buf, note(r, m, 0.35, "box", decay=0.09, vol=0.3), int(k * 0.06 * r))
    mix_into(buf, note(r, 100, 0.5, "bell", decay=0.18, vol=0.22), int(0.26 * r))
    mix_into(buf, noise_burst(r, 0.25, 0.05, 3, 0.5), int(0.24 * r))
    return buf, r


def se_page():
    r = RATE_SE
    buf = silence(r, 0.25)
    mix_into(buf, noise_burst(r, 0.2, 0.5, 11, 0.08), 0)
    mix_into(buf, note(r, 84, 0.1, "sine", decay=0.03, vol=0.05), int(0.02 * r))
    return buf, r


def se_error():
    r = RATE_SE
    buf = silence(r, 0.4)
    mix_into(buf, note(r, 70, 0.16, "box", decay=0.06, vol=0.4), 0)
    mix_into(buf, note(r, 70, 0.25, "box", decay=0.08, vol=0.4), int(0.14 * r))
    return buf, r


def se_levelup():
    r = RATE_SE
    buf = silence(r, 1.0)
    for k, m in enumerate((72, 76, 79, 84, 88)):
        mix_into(buf, note(r, m, 0.5, "bell", decay=0.2, vol=0.28), int(k * 0.07 * r))
    return buf, r


# ------------------------------------------------------------------ music

def _progression_track(bpm, bars, chords, melody, pad_vol=0.07, arp_vol=0.1, mel_vol=0.17, bass_vol=0.13,
                       mel_timbre="bell", arp_pattern=(0, 1, 2, 1, 3, 1, 2, 1)):
    r = RATE_BGM
    beat = 60.0 / bpm
    bar_len = beat * 4
    total = bar_len * bars
    buf = silence(r, total)
    cache = {}

    def cached(key, fn):
        if key not in cache:
            cache[key] = fn()
        return cache[key]

    for b in range(bars):
        root, tones = chords[b % len(chords)]
        t0 = int(b * bar_len * r)
        for m in tones:
            mix_into(buf, cached(("pad", m), lambda m=m: note(r, m, bar_len + 0.6, "pad", attack=0.35, decay=2.5,
                                                              release=0.5, vol=pad_vol, vibrato=0.002)), t0, True)
        mix_into(buf, cached(("bass", root), lambda: note(r, root - 12, bar_len * 0.95, "bass", attack=0.01,
                                                          decay=1.2, release=0.2, vol=bass_vol)), t0, True)
        arp_tones = sorted(tones)
        for k, idx in enumerate(arp_pattern):
            m = arp_tones[idx % len(arp_tones)] + 12
            mix_into(buf, cached(("arp", m), lambda m=m: note(r, m, beat * 1.2, "box", decay=0.25, vol=arp_vol)),
                     t0 + int(k * beat / 2 * r), True)
    for start_beat, m, beats in melody:
        if m is None:
            continue
        length = beats * beat + 0.25
        mix_into(buf, cached(("mel", m, beats), lambda m=m, length=length: note(
            r, m, length, mel_timbre, attack=0.012, decay=max(0.35, beats * beat * 0.7), release=0.15,
            vol=mel_vol, vibrato=0.003)), int(start_beat * beat * r), True)
    return buf, r


def bgm_title():
    # F major, slow: F  Dm  Bb  C  /  F  Am  Bb  C  (8 bars at 72 bpm, about 27 s)
    F = (53, [65, 69, 72]); Dm = (50, [62, 65, 69]); Bb = (46, [58, 62, 65]); C = (48, [60, 64, 67])
    Am = (45, [57, 60, 64])
    chords = [F, Dm, Bb, C, F, Am, Bb, C]
    mel = []
    phrase = [
        (0, 81, 1.5), (1.5, 79, 0.5), (2, 77, 1), (3, 76, 1),
        (4, 74, 2), (6, 77, 1), (7, 81, 1),
        (8, 82, 1.5), (9.5, 81, 0.5), (10, 79, 1), (11, 77, 1),
        (12, 76, 3), (15, 72, 1),
        (16, 81, 1.5), (17.5, 79, 0.5), (18, 77, 1), (19, 84, 1),
        (20, 81, 2), (22, 77, 1), (23, 76, 1),
        (24, 74, 1.5), (25.5, 76, 0.5), (26, 77, 1), (27, 79, 1),
        (28, 77, 3.5),
    ]
    mel.extend(phrase)
    return _progression_track(72, 8, chords, mel, mel_timbre="bell")


def bgm_home():
    # G major, lilting: G  Em  C  D  /  G  Bm  C  D  (8 bars at 92 bpm, about 21 s), twice (about 42 s would be
    # too long); one pass with a gentle second voice.
    G = (55, [67, 71, 74]); Em = (52, [64, 67, 71]); C = (48, [60, 64, 67]); D = (50, [62, 66, 69])
    Bm = (47, [59, 62, 66])
    chords = [G, Em, C, D, G, Bm, C, D]
    mel = [
        (0, 79, 1), (1, 81, 1), (2, 83, 2),
        (4, 79, 1), (5, 76, 1), (6, 79, 2),
        (8, 76, 1), (9, 79, 1), (10, 84, 1.5), (11.5, 83, 0.5),
        (12, 81, 3), (15, 78, 1),
        (16, 79, 1), (17, 81, 1), (18, 83, 1), (19, 86, 1),
        (20, 83, 2), (22, 79, 2),
        (24, 81, 1), (25, 79, 1), (26, 76, 1), (27, 79, 1),
        (28, 78, 2), (30, 74, 2),
    ]
    return _progression_track(92, 8, chords, mel, mel_timbre="box", mel_vol=0.2, arp_vol=0.08,
                              arp_pattern=(0, 2, 1, 2, 0, 2, 1, 2))



# ------------------------------------------------------------------ the demo story's sounds
# Music, effects and voices named by the demo story's scripts (server/content/scripts). Scripts
# load sounds from the built-in content only, so they live here with the UI sounds.

def _lowpass(buf, a):
    y = 0.0
    out = array.array("f", [0.0] * len(buf))
    for i, v in enumerate(buf):
        y += a * (v - y)
        out[i] = y
    return out


def _noise(rate, seconds, seed, a=0.2):
    rng = random.Random(seed)
    n = int(rate * seconds)
    return _lowpass(array.array("f", (rng.uniform(-1, 1) for _ in range(n))), a)


def _envelope(buf, points, rate):
    """Multiplies buf by a piecewise-linear envelope of (seconds, gain) points."""
    out = array.array("f", buf)
    for i in range(len(out)):
        t = i / rate
        for (t0, g0), (t1, g1) in zip(points, points[1:]):
            if t0 <= t <= t1:
                out[i] *= g0 + (g1 - g0) * (t - t0) / max(1e-9, t1 - t0)
                break
        else:
            out[i] *= points[-1][1] if t > points[-1][0] else points[0][1]
    return out


def se_train():
    r = RATE_SE
    buf = silence(r, 3.4)
    rumble = _envelope(_noise(r, 3.4, 21, 0.03), [(0, 0.0), (0.3, 1.0), (2.2, 0.8), (3.0, 0.0)], r)
    mix_into(buf, array.array("f", (v * 1.6 for v in rumble)), 0)
    for k in range(8):  # the wheels over the rail joints, slowing down
        t = 0.1 + k * (0.18 + 0.03 * k)
        mix_into(buf, noise_burst(r, 0.07, 0.35, 30 + k, 0.3), int(t * r))
    mix_into(buf, note(r, 96, 1.0, "sine", attack=0.1, decay=0.6, vol=0.05, glide=-0.05), int(1.6 * r))
    mix_into(buf, note(r, 79, 0.9, "bell", decay=0.5, vol=0.22), int(2.3 * r))
    mix_into(buf, note(r, 76, 1.0, "bell", decay=0.6, vol=0.22), int(2.7 * r))
    return buf, r


def se_footsteps():
    r = RATE_SE
    buf = silence(r, 1.4)
    for k in range(7):
        mix_into(buf, noise_burst(r, 0.09, 0.6, 40 + k, 0.08 + 0.02 * (k % 2)), int(k * 0.17 * r))
        mix_into(buf, note(r, 40 + (k % 2) * 2, 0.08, "sine", decay=0.02, vol=0.25), int(k * 0.17 * r))
    return buf, r


def se_doorbell():
    r = RATE_SE
    buf = silence(r, 1.8)
    for k, m in enumerate((93, 89, 86, 89)):
        mix_into(buf, note(r, m, 1.2, "bell", decay=0.45, vol=0.22), int(k * 0.09 * r))
    return buf, r


def se_waves():
    r = RATE_SE
    wash = _envelope(_noise(r, 4.0, 51, 0.06), [(0, 0.05), (1.2, 1.0), (2.2, 0.6), (4.0, 0.0)], r)
    hiss = _envelope(_noise(r, 4.0, 52, 0.5), [(0, 0.0), (1.4, 0.25), (2.6, 0.1), (4.0, 0.0)], r)
    buf = silence(r, 4.0)
    mix_into(buf, wash, 0)
    mix_into(buf, hiss, 0)
    return buf, r


def se_cicadas():
    r = RATE_SE
    n = int(2.6 * r)
    base = _noise(r, 2.6, 61, 0.7)
    buf = array.array("f", [0.0] * n)
    for i in range(n):
        t = i / r
        buzz = 0.5 + 0.5 * math.sin(2 * math.pi * 38 * t)
        swell = min(1.0, t / 0.4) * min(1.0, (2.6 - t) / 0.6)
        buf[i] = base[i] * buzz * swell * (0.7 + 0.3 * math.sin(2 * math.pi * 0.9 * t))
    return buf, r


def se_clatter():
    r = RATE_SE
    buf = silence(r, 0.9)
    rng = random.Random(71)
    for k in range(6):
        t = 0.02 + k * 0.07 + rng.uniform(0, 0.04)
        mix_into(buf, note(r, rng.choice((84, 88, 91, 95)), 0.2, "box", decay=0.04, vol=0.3), int(t * r))
        mix_into(buf, noise_burst(r, 0.05, 0.2, 72 + k, 0.6), int(t * r))
    return buf, r


def se_projector():
    r = RATE_SE
    n = int(2.2 * r)
    buf = array.array("f", [0.0] * n)
    for i in range(n):
        t = i / r
        f = 58 + 4 * math.sin(2 * math.pi * 3 * t)
        rise = min(1.0, t / 0.5) * min(1.0, (2.2 - t) / 0.5)
        buf[i] = (0.5 * math.sin(2 * math.pi * f * t) + 0.2 * math.sin(2 * math.pi * 2 * f * t)) * rise * 0.5
    for k in range(10):
        mix_into(buf, noise_burst(r, 0.02, 0.15, 80 + k, 0.7), int((0.2 + k * 0.19) * r))
    return buf, r


def se_switch():
    r = RATE_SE
    buf = silence(r, 0.25)
    mix_into(buf, noise_burst(r, 0.03, 0.6, 91, 0.7), 0)
    mix_into(buf, note(r, 45, 0.12, "sine", decay=0.03, vol=0.4), 0)
    return buf, r


def se_chime():
    r = RATE_SE
    buf = silence(r, 2.0)
    for k, m in enumerate((84, 88, 91, 96, 100)):
        mix_into(buf, note(r, m, 1.2, "bell", decay=0.45, vol=0.18), int(k * 0.08 * r))
    mix_into(buf, note(r, 72, 1.6, "pad", attack=0.05, decay=0.8, vol=0.08), 0)
    return buf, r


def se_gulls():
    r = RATE_SE
    buf = silence(r, 2.2)
    for k, (t, m) in enumerate(((0.0, 88), (0.35, 86), (1.1, 89))):
        mix_into(buf, note(r, m, 0.32, "box", attack=0.02, decay=0.2, vol=0.22, vibrato=0.02, glide=-0.2), int(t * r))
    return buf, r


def se_engine():
    r = RATE_SE
    buf = silence(r, 2.4)
    t = 0.0
    gap = 0.16
    k = 0
    while t < 2.2:
        mix_into(buf, note(r, 36, 0.12, "bass", attack=0.005, decay=0.05, vol=0.5), int(t * r))
        mix_into(buf, noise_burst(r, 0.06, 0.2, 100 + k, 0.1), int(t * r))
        t += gap
        gap = max(0.07, gap * 0.93)
        k += 1
    return buf, r


def se_splash():
    r = RATE_SE
    buf = silence(r, 1.4)
    body = _envelope(_noise(r, 1.4, 111, 0.35), [(0, 0.0), (0.03, 1.0), (0.4, 0.5), (1.4, 0.0)], r)
    low = _envelope(_noise(r, 1.4, 112, 0.04), [(0, 0.0), (0.05, 1.5), (0.8, 0.3), (1.4, 0.0)], r)
    mix_into(buf, body, 0)
    mix_into(buf, low, 0)
    return buf, r


def se_crowd():
    r = RATE_SE
    buf = silence(r, 3.0)
    mix_into(buf, _envelope(_noise(r, 3.0, 121, 0.05), [(0, 0.0), (0.5, 0.8), (2.4, 0.8), (3.0, 0.0)], r), 0)
    rng = random.Random(122)
    for k in range(26):  # voices, as soft vowels that rise and fall
        m = rng.choice((55, 57, 60, 62, 64, 67))
        mix_into(buf, note(r, m, rng.uniform(0.15, 0.35), "pad", attack=0.04, decay=0.1, vol=0.05, vibrato=0.01,
                           glide=rng.uniform(-0.1, 0.1)), int(rng.uniform(0.1, 2.6) * r))
    return buf, r


def se_firework():
    r = RATE_SE
    buf = silence(r, 2.4)
    mix_into(buf, note(r, 31, 0.8, "sine", attack=0.005, decay=0.25, vol=0.8, glide=-0.3), 0)
    mix_into(buf, _envelope(_noise(r, 0.8, 131, 0.15), [(0, 1.0), (0.8, 0.0)], r), 0)
    rng = random.Random(132)
    for k in range(40):
        t = 0.35 + rng.random() ** 0.7 * 1.8
        mix_into(buf, noise_burst(r, 0.015, rng.uniform(0.1, 0.35), 140 + k, 0.8), int(t * r))
    return buf, r


def se_applause():
    r = RATE_SE
    buf = silence(r, 3.6)
    rng = random.Random(151)
    for k in range(420):
        t = rng.uniform(0, 3.3)
        g = min(1.0, t / 0.6) * min(1.0, (3.4 - t) / 1.2)
        mix_into(buf, noise_burst(r, 0.02, 0.25 * max(0.0, g), 160 + k, 0.5), int(t * r))
    return buf, r


def bgm_evening():
    # D major, unhurried: D  Bm  G  A  /  D  F#m  G  A  (76 bpm, about 25 s)
    D = (50, [62, 66, 69]); Bm = (47, [59, 62, 66]); G = (43, [55, 59, 62]); A = (45, [57, 61, 64])
    Fm = (42, [54, 57, 61])
    mel = [(0, 78, 1.5), (1.5, 76, 0.5), (2, 74, 2), (4, 73, 1), (5, 74, 1), (6, 78, 2),
           (8, 79, 1.5), (9.5, 78, 0.5), (10, 76, 1), (11, 74, 1), (12, 76, 3.5),
           (16, 78, 1.5), (17.5, 81, 0.5), (18, 81, 2), (20, 78, 1), (21, 76, 1), (22, 73, 2),
           (24, 74, 1), (25, 76, 1), (26, 79, 1), (27, 78, 1), (28, 76, 1.5), (29.5, 74, 2.5)]
    return _progression_track(76, 8, [D, Bm, G, A, D, Fm, G, A], mel, mel_timbre="bell", mel_vol=0.15)


def bgm_cafe():
    # F major with sevenths, light on its feet: Fmaj7  Dm7  Gm7  C7  (twice, 98 bpm, about 20 s)
    F = (41, [57, 60, 64, 65]); Dm = (38, [57, 60, 62, 65]); Gm = (43, [58, 62, 65, 67]); C7 = (36, [58, 60, 64, 67])
    mel = [(0, 77, 0.5), (0.5, 76, 0.5), (1, 74, 1), (2, 72, 1.5), (4, 74, 0.5), (4.5, 72, 0.5), (5, 69, 1),
           (6, 72, 1.5), (8, 70, 0.5), (8.5, 72, 0.5), (9, 74, 1), (10, 77, 1.5), (12, 76, 1), (13, 74, 0.5),
           (13.5, 72, 0.5), (14, 70, 1.5),
           (16, 77, 0.5), (16.5, 79, 0.5), (17, 81, 1), (18, 79, 1.5), (20, 77, 0.5), (20.5, 76, 0.5), (21, 74, 1),
           (22, 72, 1.5), (24, 74, 1), (25, 76, 1), (26, 79, 1.5), (28, 77, 3)]
    return _progression_track(98, 8, [F, Dm, Gm, C7], mel, mel_timbre="box", mel_vol=0.18, arp_vol=0.07,
                              arp_pattern=(0, 2, 1, 3, 0, 2, 1, 3))


def bgm_stars():
    # E major, slow and airy: E  C#m  A  B  /  E  G#m  A  B  (64 bpm, about 30 s)
    E = (40, [64, 68, 71]); Cm = (37, [61, 64, 68]); A = (45, [57, 61, 64]); B = (47, [59, 63, 66])
    Gm = (44, [59, 63, 68])
    mel = [(0, 83, 3), (3, 80, 1), (4, 85, 2), (6, 83, 2), (8, 81, 3), (11, 78, 1), (12, 80, 4),
           (16, 83, 3), (19, 87, 1), (20, 85, 2), (22, 83, 2), (24, 81, 2), (26, 80, 1), (27, 78, 1), (28, 76, 4)]
    return _progression_track(64, 8, [E, Cm, A, B, E, Gm, A, B], mel, pad_vol=0.09, arp_vol=0.06, mel_vol=0.12,
                              bass_vol=0.09, mel_timbre="bell", arp_pattern=(0, 1, 2, 3, 2, 1, 0, 2))


def bgm_sea():
    # C major, breezy: C  G  Am  F  /  C  G  F  G  (108 bpm, about 18 s)
    C = (48, [60, 64, 67]); G = (43, [55, 59, 62]); Am = (45, [57, 60, 64]); F = (41, [53, 57, 60])
    mel = [(0, 76, 1), (1, 79, 1), (2, 84, 1.5), (3.5, 83, 0.5), (4, 81, 1), (5, 79, 1), (6, 74, 2),
           (8, 76, 1), (9, 77, 1), (10, 79, 1), (11, 81, 1), (12, 77, 2), (14, 76, 1), (15, 74, 1),
           (16, 76, 1), (17, 79, 1), (18, 84, 1.5), (19.5, 86, 0.5), (20, 84, 1), (21, 83, 1), (22, 79, 2),
           (24, 77, 1), (25, 76, 1), (26, 74, 1), (27, 72, 1), (28, 74, 2), (30, 79, 2)]
    return _progression_track(108, 8, [C, G, Am, F, C, G, F, G], mel, mel_timbre="bell", mel_vol=0.17,
                              arp_pattern=(0, 1, 2, 1, 0, 1, 2, 1))


def bgm_festival():
    # A minor pentatonic, lively: Am  G  F  G  /  Am  C  G  Am  (116 bpm, about 17 s)
    Am = (45, [57, 60, 64]); G = (43, [55, 59, 62]); F = (41, [53, 57, 60]); C = (48, [60, 64, 67])
    mel = [(0, 81, 0.5), (0.5, 84, 0.5), (1, 86, 1), (2, 84, 0.5), (2.5, 81, 0.5), (3, 79, 1),
           (4, 76, 0.5), (4.5, 79, 0.5), (5, 81, 1), (6, 79, 2), (8, 77, 0.5), (8.5, 79, 0.5), (9, 81, 1),
           (10, 84, 1), (11, 81, 1), (12, 79, 1), (13, 76, 1), (14, 74, 2),
           (16, 81, 0.5), (16.5, 84, 0.5), (17, 86, 1), (18, 88, 1), (19, 86, 1), (20, 84, 1), (21, 81, 1),
           (22, 84, 2), (24, 83, 1), (25, 81, 1), (26, 79, 1), (27, 76, 1), (28, 81, 3)]
    return _progression_track(116, 8, [Am, G, F, G, Am, C, G, Am], mel, mel_timbre="box", mel_vol=0.2,
                              arp_vol=0.09, arp_pattern=(0, 2, 1, 2, 0, 2, 1, 2))


def bgm_dawn():
    # B-flat major, the endings' theme: Bb  F  Gm  Eb  /  Bb  F  Eb  F  (70 bpm, about 27 s)
    Bb = (46, [58, 62, 65]); F = (41, [57, 60, 65]); Gm = (43, [55, 58, 62]); Eb = (39, [55, 58, 63])
    mel = [(0, 74, 2), (2, 77, 1), (3, 79, 1), (4, 77, 3), (7, 72, 1), (8, 74, 2), (10, 75, 1), (11, 74, 1),
           (12, 72, 3), (15, 70, 1), (16, 74, 2), (18, 77, 1), (19, 82, 1), (20, 81, 2), (22, 77, 2),
           (24, 79, 1.5), (25.5, 77, 0.5), (26, 75, 1), (27, 74, 1), (28, 72, 2), (30, 74, 2)]
    return _progression_track(70, 8, [Bb, F, Gm, Eb, Bb, F, Eb, F], mel, pad_vol=0.08, mel_vol=0.16,
                              mel_timbre="bell")


# Voices: short lines spoken by espeak-ng with a soft voice of its own per character, softened by a
# low-pass and a little room. Without espeak-ng a hummed phrase with the line's rhythm stands in.
VOICES = {
    "vo_sora_01": ("en-us+m3", 165, 58, "Made it!"),
    "vo_sora_02": ("en-us+m3", 160, 58, "Morning! Today you're crew."),
    "vo_sora_03": ("en-us+m3", 135, 52, "I'll come back. Every summer."),
    "vo_yuzuki_01": ("en-us+f4", 140, 64, "Welcome to the observatory."),
    "vo_yuzuki_02": ("en-us+f4", 135, 66, "They are clapping. For us."),
    "vo_yuzuki_03": ("en-us+f4", 120, 60, "Stay. Just a little longer."),
    "vo_chiyo_01": ("en-us+f2", 140, 46, "Look at you!"),
}


def _espeak(voice, speed, pitch, text):
    try:
        proc = subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "--stdout", text],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    except OSError:
        return None
    if proc.returncode != 0 or not proc.stdout:
        return None
    with wave.open(io.BytesIO(proc.stdout)) as wf:
        rate = wf.getframerate()
        pcm = array.array("h", wf.readframes(wf.getnframes()))
    return array.array("f", (v / 32768.0 for v in pcm)), rate


def _hum(text, pitch):
    r = RATE_SE
    words = text.split()
    buf = silence(r, 0.25 * len(words) + 0.4)
    base = 55 + (pitch - 50) // 3
    for k, word in enumerate(words):
        m = base + (2 if k % 2 else 0) - (3 if word.endswith((".", "!")) else 0)
        mix_into(buf, note(r, m, 0.22, "pad", attack=0.03, decay=0.12, vol=0.3, vibrato=0.01), int(k * 0.25 * r))
    return buf, r


def voice(name):
    v, speed, pitch, text = VOICES[name]
    spoken = _espeak(v, speed, pitch, text)
    if spoken is None:
        return _hum(text, pitch)
    buf, r = spoken
    soft = _lowpass(buf, 0.55)
    out = array.array("f", list(soft) + [0.0] * int(0.3 * r))
    for delay, gain in ((0.031, 0.22), (0.057, 0.14), (0.089, 0.08)):
        d = int(delay * r)
        for i in range(len(soft)):
            out[i + d] += soft[i] * gain
    return out, r


STORY_SOUNDS = {
    "bgm_evening.ogg": (bgm_evening, "story: evening, arrivals and the walk home (about 25 s)"),
    "bgm_cafe.ogg": (bgm_cafe, "story: Aunt Chiyo's café (about 20 s)"),
    "bgm_stars.ogg": (bgm_stars, "story: the observatory and night (about 30 s)"),
    "bgm_sea.ogg": (bgm_sea, "story: the harbor and the ferry (about 18 s)"),
    "bgm_festival.ogg": (bgm_festival, "story: lantern night (about 17 s)"),
    "bgm_dawn.ogg": (bgm_dawn, "story: the endings' theme (about 27 s)"),
    "se_train.ogg": (se_train, "story: a train pulls in, the station bell"),
    "se_footsteps.ogg": (se_footsteps, "story: running footsteps"),
    "se_doorbell.ogg": (se_doorbell, "story: the café's door chime"),
    "se_waves.ogg": (se_waves, "story: a wave washes in"),
    "se_cicadas.ogg": (se_cicadas, "story: cicadas in the pines"),
    "se_clatter.ogg": (se_clatter, "story: a box of lenses falls"),
    "se_projector.ogg": (se_projector, "story: the old star projector whirrs"),
    "se_switch.ogg": (se_switch, "story: a switch clicks"),
    "se_chime.ogg": (se_chime, "story: a bright chime for a wonder"),
    "se_gulls.ogg": (se_gulls, "story: gulls"),
    "se_engine.ogg": (se_engine, "story: the ferry's engine starts"),
    "se_splash.ogg": (se_splash, "story: a wave breaks over the deck"),
    "se_crowd.ogg": (se_crowd, "story: a festival crowd"),
    "se_firework.ogg": (se_firework, "story: a firework bursts and crackles"),
    "se_applause.ogg": (se_applause, "story: applause under the dome"),
}
for _name in VOICES:
    STORY_SOUNDS[_name + ".ogg"] = ((lambda n=_name: voice(n)), "story voice: \"" + VOICES[_name][3] + "\"")

SOUNDS = {
    "se_tap.ogg": (se_tap, "a soft tap on any button"),
    "se_cancel.ogg": (se_cancel, "back, cancel, close"),
    "se_popup_open.ogg": (se_popup_open, "a popup opens"),
    "se_popup_close.ogg": (se_popup_close, "a popup closes"),
    "se_reward.ogg": (se_reward, "a reward or a completed purchase (jingle)"),
    "se_purchase.ogg": (se_purchase, "rubies spent (short sparkle)"),
    "se_page.ogg": (se_page, "a page turns"),
    "se_error.ogg": (se_error, "an alert about a problem"),
    "se_levelup.ogg": (se_levelup, "friendliness level up"),
    "bgm_title.ogg": (bgm_title, "title screen music, loops (about 27 s)"),
    "bgm_home.ogg": (bgm_home, "home screen music, loops (about 21 s)"),
}
SOUNDS.update(STORY_SOUNDS)


def render(name):
    fn, _ = SOUNDS[name]
    buf, rate = fn()
    is_se = name.startswith(("se_", "vo_"))
    level = (0.45 if name == "se_page.ogg" else 0.7) if is_se else 0.6
    return encode_ogg(to_wav(buf, rate, level), quality=3 if is_se else 4), len(buf) / rate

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


def render(name):
    fn, _ = SOUNDS[name]
    buf, rate = fn()
    is_se = name.startswith("se_")
    level = (0.45 if name == "se_page.ogg" else 0.7) if is_se else 0.6
    return encode_ogg(to_wav(buf, rate, level), quality=3 if is_se else 4), len(buf) / rate

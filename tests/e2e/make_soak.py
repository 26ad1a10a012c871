#!/usr/bin/env python3
"""Writes a korvane.exe script for a soak of quillet.dll: random broadcasts of
the plugin's commands (random verbs, indices and arguments, overlong and binary
texts among them) with style changes, reconfigures, drops and waits between
them, so that the icons are repainted all the while.

    make_soak.py --seed N --count N --run Z:\\path\\of\\the\\run > soak.txt

The same seed and count give the same script. The commands that open modal
windows (the file, folder and colour dialogs, the About box) and "RC Edit",
which starts an editor, are never sent, so nothing waits for a user.

The script's output marks its parts: "soak seed=... count=...", a "memory"
line after the plugin has started, one after the warm-up (the baseline), one
at the end of the soak, then "soak end" and the closing commands (see
soak.e2e): the start style again, every icon shown, a list, an "AddIcon" that
the plugin must answer, another list, "RC Write" and quit.
"""
import argparse
import random
import sys

# Verbs of the command language that take an icon index, with the kind of
# argument each reads. Dialog verbs and "RC Edit" are left out on purpose.
INDEXED_VERBS = [
    ("DelIcon", "none"),
    ("Size", "size"),
    ("CapDis", "number"),
    ("RectDis", "none"),
    ("Toggle", "toggle"),
    ("Set", "set"),
    ("CDROM", "none"),
    ("CDROM_Open", "none"),
    ("Cap", "text"),
    ("CapWeight", "number"),
    ("CapItalic", "none"),
    ("CapUnder", "none"),
    ("CapStrike", "none"),
    ("CapAngle", "number"),
    ("RnF", "number"),
    ("Sat", "number"),
    ("Hue", "number"),
    ("TypeRectColor", "number"),
    ("TypeCapColor", "number"),
    ("Font", "font"),
    ("Arg", "text"),
    ("CapSize", "capsize"),
    ("Clear", "clear"),
]
GLOBAL_VERBS = ["Alpha", "AddIcon", "SnapIcons"]
TOGGLE_WORDS = ["OnTop", "Snap", "Trans", "Slit", "Sideways", ""]
CLEAR_WORDS = ["Ico", "Args", "Cap", "Everything", ""]
# "Set" with Cmd, Ico or Path opens a dialog: only other words are sent.
SET_WORDS = ["Command", "Icon", "Paths", "", "x"]
RC_WORDS = ["Read", "Write", "Reload", ""]  # never "Edit"
FONTS = ["Arial", "Liberation Serif", "Courier New", "No Such Font", ""]
MAX_ICONS = 24  # AddIcon and drops stop when the estimate reaches this


def random_case(rng, word):
    choice = rng.random()
    if choice < 0.6:
        return word
    if choice < 0.8:
        return word.lower() if rng.random() < 0.5 else word.upper()
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in word)


def binary_text(rng, length):
    """Any bytes but NUL and LF (which end a script line); never blank."""
    data = bytes(rng.choice([b for b in range(1, 256) if b != 10]) for _ in range(length))
    return b"#" + data.strip(b" \t\r") + b"#"


def overlong_text(rng):
    length = rng.choice([4095, 4096, 4097, 5000, 9000])
    unit = rng.choice([b"w", b"ab ", b"\xe9", b"%s%d"])
    return (unit * (length // len(unit) + 1))[:length]


def text_argument(rng):
    choice = rng.random()
    if choice < 0.45:
        return rng.choice([b"Soak", b"two words", b"Ulme \xe4\xf6\xfc", b"%s %n %d", b"a:b", b"x"])
    if choice < 0.55:
        return b""
    if choice < 0.75:
        return binary_text(rng, rng.randint(1, 300))
    return overlong_text(rng)


def number_argument(rng, usual):
    choice = rng.random()
    if choice < 0.75:
        return str(rng.randint(*usual)).encode()
    return rng.choice([b"-1", b"0", b"7", b"abc", b"12abc", b" 40", b"+5", b"-2147483648",
                       b"2147483647", b"99999999999", b""])


def argument(rng, kind):
    if kind == "none":
        return b"" if rng.random() < 0.9 else text_argument(rng)
    if kind == "size":
        return number_argument(rng, (8, 96)) if rng.random() < 0.97 else rng.choice(
            [b"0", b"-40", b"400", b"abc"])
    if kind == "capsize":
        # Sizes near 2^31 are bounded by the paint and tested with the caption;
        # here they stay rare and small so that this seed's stream stays as it is.
        return str(rng.randint(6, 40)).encode() if rng.random() < 0.9 else rng.choice(
            [b"0", b"-5", b"200", b"abc", b""])
    if kind == "number":
        return number_argument(rng, (-10, 400))
    if kind == "toggle":
        return random_case(rng, rng.choice(TOGGLE_WORDS)).encode()
    if kind == "clear":
        return random_case(rng, rng.choice(CLEAR_WORDS)).encode()
    if kind == "set":
        return random_case(rng, rng.choice(SET_WORDS)).encode()
    if kind == "font":
        return rng.choice(FONTS).encode() if rng.random() < 0.8 else text_argument(rng)
    if kind == "text":
        return text_argument(rng)
    raise ValueError(kind)


def index_word(rng, icons):
    choice = rng.random()
    if choice < 0.85:
        return str(rng.randint(0, max(0, icons))).encode()
    return rng.choice([b"-1", b"-2147483648", b"2147483647", b"99999999999", b"abc", b"3x", b"",
                       b"+0", b"000001"])


class Soak:
    def __init__(self, rng, run):
        self.rng = rng
        self.run = run.rstrip("\\")
        self.icons = 3  # an estimate: the run starts with three icons
        self.icons_in_file = 3
        self.lines = []
        self.broadcasts = 0

    def add(self, line):
        self.lines.append(line if isinstance(line, bytes) else line.encode())

    def broadcast(self, text):
        self.add(b"broadcast " + text)
        self.broadcasts += 1

    def plugin_command(self):
        rng = self.rng
        if rng.random() < 0.1:
            verb = rng.choice(GLOBAL_VERBS)
            if verb == "AddIcon":
                if self.icons >= MAX_ICONS:
                    verb = "SnapIcons"
                else:
                    self.icons += 1
            return b"@Quillet " + random_case(rng, verb).encode()
        if rng.random() < 0.03:
            word = rng.choice(RC_WORDS)
            if word == "Read":
                self.icons = self.icons_in_file
            elif word == "Write":
                self.icons_in_file = self.icons
            return b"@Quillet RC " + random_case(rng, word).encode()
        verb, kind = rng.choice(INDEXED_VERBS)
        index = index_word(rng, self.icons)
        if verb == "DelIcon" and index.isdigit() and int(index) < self.icons:
            self.icons -= 1
        text = b"@Quillet " + random_case(rng, verb).encode() + b" " + index
        arg = argument(rng, kind)
        return text + (b" " + arg if arg else b"")

    def other_broadcast(self):
        rng = self.rng
        return rng.choice([
            lambda: random_case(rng, "@KVHidePlugins").encode(),
            lambda: random_case(rng, "@KVShowPlugins").encode(),
            lambda: b"@KVHidePlugins now",
            lambda: b"@Quillet",
            lambda: b"@Quillet " + overlong_text(rng),
            lambda: b"note @Quillet Size 0 40",
            lambda: b"@QuilletSize 0 40",
            lambda: b"@Quillet " + binary_text(rng, rng.randint(1, 200)),
            lambda: binary_text(rng, rng.randint(1, 400)),
            lambda: b"@Quillet Cap 0 " + overlong_text(rng),
            lambda: b"@Quillet " + random_case(rng, rng.choice(INDEXED_VERBS)[0]).encode(),
            lambda: b"not a command",
        ])()

    def style(self):
        rng = self.rng
        name = rng.choice(["light", "dark", "parent", "light", "missing"])
        self.add("style %s\\styles\\%s.style" % (self.run, name))

    def drop(self):
        rng = self.rng
        if self.icons >= MAX_ICONS:
            return
        if rng.random() < 0.5:
            self.add("mouse move %d %d" % (rng.randint(0, 1023), rng.randint(0, 767)))
        path = rng.choice([
            lambda: "%s\\pictures\\%s" % (self.run, rng.choice(
                ["sun.ico", "leaf.png", "moon.bmp", "wave.png", "disc.ico"])),
            lambda: "%s\\korvane.exe" % self.run,
            lambda: "%s\\pictures\\missing-%d.png" % (self.run, rng.randint(0, 999)),
            lambda: "C:\\" + "d" * rng.choice([200, 2047, 2048, 3000]) + ".txt",
        ])()
        self.add("key down enter")
        self.add("drop " + path)
        self.add("key up enter")
        self.icons += 1

    def between(self):
        rng = self.rng
        choice = rng.random()
        if choice < 0.010:
            self.add("reconfigure")
        elif choice < 0.020:
            self.style()
        elif choice < 0.028:
            self.drop()
        elif choice < 0.060:
            self.add("wait %d" % rng.choice([20, 50, 100]))
        elif choice < 0.062:
            self.add("list")

    def random_step(self):
        self.between()
        if self.rng.random() < 0.9:
            self.broadcast(self.plugin_command())
        else:
            self.broadcast(self.other_broadcast())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--count", type=int, default=10000, help="random broadcasts after the warm-up")
    parser.add_argument("--warmup", type=int, default=300, help="random broadcasts before the baseline")
    parser.add_argument("--samples", type=int, default=30, help="memory samples after the warm-up")
    parser.add_argument("--run", required=True, help="the run folder as Wine sees it (Z:\\...)")
    parser.add_argument("--trace", action="store_true",
                        help="an \"echo step N\" after every line, to find the line a run stops at")
    args = parser.parse_args()
    soak = Soak(random.Random(args.seed), args.run)
    soak.add("echo soak seed=%d count=%d" % (args.seed, args.count))
    soak.add("wait 300")
    soak.add("memory")
    while soak.broadcasts < args.warmup:
        soak.random_step()
    soak.add("wait 300")
    soak.add("memory")
    soak.broadcasts = 0
    # Memory samples through the run, the last at its end: the figure is taken
    # over the last third of them, so that one passing spike does not make it.
    for sample in range(1, args.samples + 1):
        while soak.broadcasts < args.count * sample // args.samples:
            soak.random_step()
        if sample == args.samples:
            soak.add("key up enter")
            soak.add("wait 300")
        soak.add("memory")
    soak.add("echo soak end")
    soak.add("style %s\\styles\\light.style" % soak.run)
    soak.add("broadcast @KVShowPlugins")
    soak.add("wait 200")
    soak.add("list")
    soak.add("broadcast @Quillet AddIcon")
    soak.add("list")
    soak.add("broadcast @Quillet RC Write")
    soak.add("quit")
    lines = soak.lines
    if args.trace:
        lines = [traced for number, line in enumerate(lines, 1)
                 for traced in (line, b"echo step %d" % number)]
    sys.stdout.buffer.write(b"".join(line + b"\r\n" for line in lines))


if __name__ == "__main__":
    main()

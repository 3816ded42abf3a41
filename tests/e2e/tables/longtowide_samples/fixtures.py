#!/usr/bin/env python3
"""Writes the generated longtowide end-to-end table (its rows, and per row the input,
expected table and the whole expected console) from a reference written separately
from the program.

    python3 tests/e2e/tables/longtowide_samples/fixtures.py

Deterministic: rerunning it reproduces the committed files byte for byte.
"""
import os
import random
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SCALE = "0%.....................50%.....................100%"
BANNER = ("*" * 59 + "\n" + "*" * 22 + " " * 13 + "*" * 24 + "\n" + "*" * 22 + " Tavix v.1.1 " +
          "*" * 24 + "\n" + "*" * 22 + " " * 13 + "*" * 24 + "\n" + "*" * 59 + "\n\n")


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def stars(total):
    """Stars printed under a bar of `total` rows (single-precision arithmetic)."""
    shown, out = f32(0.0), 0
    for count in range(1, total + 1):
        ratio = f32(f32(count) / f32(total))
        if ratio >= shown + 0.02:
            k = int(f32(ratio - shown) / 0.02)
            out += k
            shown = f32(shown + k * 0.02)
    return "*" * out


def step(name):
    return "\n" + (name + " ").ljust(51, ".") + "  "


def strtoi(t):
    m = re.match(r"[ \t\n\v\f\r]*([+-]?\d+)", t)
    if not m:
        return 0
    v = int(m.group(1))
    return v if -2**31 <= v < 2**31 else 0


def chrom_key(c):
    v = strtoi(c)
    return (0, v, b"") if str(v) == c else (1, 0, c.encode())


def wide_table(samples, markers, geno):
    """markers: list of (id, chr, pos text) in input order; geno[s][k] the cell."""
    order = sorted(range(len(markers)), key=lambda k: (chrom_key(markers[k][1]), strtoi(markers[k][2])))
    lines = ["MarkerID\tMarkerChr\tMarkerPos" + "".join("\t" + s for s in samples)]
    for k in order:
        mid, chrom, pos = markers[k]
        lines.append("\t".join([mid, chrom, str(strtoi(pos))] + [geno[s][k] for s in samples]))
    return "\n".join(lines)


def console(n, m, out):
    r = (n - 1) % 500 + 1
    bar = stars(m) + "*  [Done]\n"
    text = BANNER + "\nTRANSFORMING LONG DATASET TO WIDE\n"
    text += step("Parsing samples (this may take a few hours)") + "[Done]\n"
    text += step("Cleaning memory") + "[Done]\n"
    text += "\nAmalgamating data (iteration 1, 1 sample)\n" + SCALE + "\n" + "*" * 51 + "  [Done]\n"
    text += "\nAmalgamating data (iteration 2, %d samples)\n%s\n%s" % (r - 1, SCALE, bar)
    for b in range((n - r) // 500):
        text += "\nAmalgamating data (iteration %d, 500 samples)\n%s\n%s" % (3 + b, SCALE, bar)
    printing = "\nPrinting sorted data to %s\n%s\n%s" % (out, SCALE, bar)
    text += step("Sorting markers (iteration 1, %d samples)" % r) + "[Done]\n" + printing
    for b in range((n - r) // 500):
        text += step("Sorting markers (iteration %d, 500 samples)" % (2 + b)) + "[Done]\n" + printing
    text += step("Deleting temporary files") + "[Done]\n"
    text += "\n%d markers on %d samples were stored in %s\n" % (m, n, out)
    return text


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write(text)


def make_case(name, n, seed):
    rnd = random.Random(seed)
    # Unsorted chromosomes and positions, a zero-padded position, and three markers
    # on the same chromosome and position whose cells must stay with them.
    markers = [("rs10a", "10", "300"), ("rs2a", "2", "00150"), ("rsXa", "X", "20"),
               ("rs1a", "1", "1000"), ("tie1", "2", "77"), ("rs1b", "1", "20"),
               ("tie2", "2", "77"), ("rs10b", "10", "5"), ("tie3", "2", "077"),
               ("rs1c", "1", "300")]
    samples = ["N%04d" % (n - i) for i in range(n)]  # column order = first appearance
    geno = {s: [rnd.choice("ACGT") + rnd.choice("ACGT") for _ in markers] for s in samples}
    lines = ["SNP\tChr\tPos\tSample\tA1\tA2"]
    for s in samples:
        for k, (mid, chrom, pos) in enumerate(markers):
            lines.append("\t".join([mid, chrom, pos, s, geno[s][k][0], geno[s][k][1]]))
    case = os.path.join(HERE, name)
    write(os.path.join(case, "in", "long.txt"), "\n".join(lines) + "\n")
    write(os.path.join(case, "out", "default.mar"), wide_table(samples, markers, geno))
    write(os.path.join(case, "console.exact"), console(n, len(markers), "default.mar"))
    return "\t".join([name, "0", "", "", "", "longtowide", "-in", "long.txt"])


ROWS_HEADER = ("# Written by fixtures.py: the wide table and whole console for each sample count,\n"
               "# from a reference written separately from the program.\n"
               "# name\texit\tconsole line\tinputs\tsetup\targuments...\n")


if __name__ == "__main__":
    rows = [make_case(name, n, seed)
            for name, n, seed in [("longtowide_samples_1", 1, 1), ("longtowide_samples_2", 2, 2),
                                  ("longtowide_samples_500", 500, 500),
                                  ("longtowide_samples_501", 501, 501),
                                  ("longtowide_samples_1234", 1234, 1234)]]
    write(os.path.join(HERE, "rows"), ROWS_HEADER + "\n".join(rows) + "\n")

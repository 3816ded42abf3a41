#!/usr/bin/env python3
"""workflow/sizing.py: table shapes estimated from the head of plain, gzip and BGZF
files, and the memory a job asks for."""
import gzip
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "workflow"))
from sizing import job_mem_mb, table_shape  # noqa: E402


def located_table(rng, markers, samples):
    lines = ["MarkerID\tMarkerChr\tMarkerPos\tLocus" + "".join(f"\tS{s}" for s in range(samples))]
    # A few genotype rows drawn again and again: random enough for the compressors.
    rows = ["".join(f"\t{rng.randrange(6)}" for _ in range(samples)) for _ in range(64)]
    for m in range(markers):
        codes = rows[rng.randrange(len(rows))]
        lines.append(f"rs{rng.randrange(10**9)}\t{1 + m * 22 // markers}\t{1000 + m * 997}\t{m}{codes}")
    return "\n".join(lines)


class TableShape(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_small_tables_are_counted_exactly(self):
        text = located_table(random.Random(1), 300, 7)
        for name, data in [("a.lmar", text.encode()), ("b.lmar", (text + "\n").encode()),
                           ("c.lmar.gz", gzip.compress(text.encode()))]:
            self.assertEqual(table_shape(self.write(name, data), 4), (300, 7), name)

    def test_large_tables_are_estimated_within_five_percent(self):
        rng = random.Random(2)
        text = located_table(rng, 40000, 60).encode()
        cases = [("big.lmar", text), ("big.lmar.gz", gzip.compress(text))]
        if shutil.which("bgzip"):
            bgzf = subprocess.run(["bgzip", "-c"], input=text, stdout=subprocess.PIPE, check=True)
            cases.append(("big.lmar.bgz", bgzf.stdout))
        for name, data in cases:
            lines, columns = table_shape(self.write(name, data), 4)
            self.assertEqual(columns, 60, name)
            self.assertLess(abs(lines - 40000), 2000, f"{name}: {lines} lines")


    def test_binary_tables_give_their_counts(self):
        tavix = os.environ.get("TAVIX")
        if not tavix:
            self.skipTest("TAVIX names no binary")
        text = located_table(random.Random(3), 700, 9)
        self.write("t.lmar", text.encode())
        subprocess.run([tavix, "lmarformat", "-in", "t.lmar", "-out", "b.lmar"], cwd=self.dir,
                       stdout=subprocess.DEVNULL, check=True)
        self.assertEqual(table_shape(os.path.join(self.dir, "b.lmar"), 4), (700, 9))


class JobMemory(unittest.TestCase):
    MEM = {"factor": 1.5, "retry_growth": 2, "fixed_mb": 100, "chunk_share": 2,
           "marker_sample_bytes": {"cis": 2.5, "ldloci": 1},
           "gene_sample_bytes": {"cis": 10}}

    def test_formula(self):
        # (100 + (2.5 × 10^6 × 0.2 + 10 × 20,000) × 1,000 / 10^6) × 1.5 = 1,200 MB
        cases = [(1, 1200 + 1), (2, 2400 + 1), (3, 4800 + 1)]
        for attempt, want in cases:
            self.assertEqual(job_mem_mb(self.MEM, "cis", attempt, 10**6, 1000, 20000, 0.2), want)
        # No gene rate: the markers alone.
        self.assertEqual(job_mem_mb(self.MEM, "ldloci", 1, 10**6, 1000), int((100 + 1000) * 1.5) + 1)


if __name__ == "__main__":
    unittest.main()

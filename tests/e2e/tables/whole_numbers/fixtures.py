#!/usr/bin/env python3
"""Writes the whole-number end-to-end table: every reader of a whole-number field, each
with the same field texts. `1e+05` is read as 100000; the other texts stop the command
with an error naming the file, line and column.

    python3 tests/e2e/tables/whole_numbers/fixtures.py
    TAVIX_REGEN=1 ctest --test-dir build/release -R 'e2e.n1_.*_exp$'   # outputs of accepted rows

Deterministic: rerunning it reproduces the committed inputs and rows byte for byte.
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
# The files besides the one under test are the same in every row: one copy each.
SHARED = os.path.join(HERE, "..", "..", "fixtures", "whole_numbers")

TEXTS = [("exp", "1e+05"), ("kb", "100kb"), ("abc", "abc"), ("frac", "12.7"),
         ("big", "2147483648"), ("empty", "")]

GENO = "\t1\t2\t1\t2\t3\t3"
SAMPLES = "\ts1\ts2\ts3\ts4\ts5\ts6"
LMAR = "Marker\tChr\tPos\tLocus" + SAMPLES + "\nm1\t1\t50000\t1" + GENO + "\nm2\t1\t{pos}\t{locus}" + GENO + "\n"
EXP = "Gene" + SAMPLES + "\nG1\t1\t2\t3\t4\t5\t6\n"
GEN = "Gene\tChr\tStart\tEnd\nG1\t1\t{start}\t{end}\n"
CIS = ["ciseqtl", "-min", "a.lmar", "-ein", "a.exp", "-gin", "a.gen", "-out", "a.res",
       "-crmin", "0", "-mafmin", "0", "-hwchi2max", "100"]


def cis(pos="100000", locus="2", start="60000", end="200000"):
    return {"a.lmar": LMAR.format(pos=pos, locus=locus), "a.exp": EXP,
            "a.gen": GEN.format(start=start, end=end)}


VCF_HEAD = ("##fileformat=VCFv4.2\n##contig=<ID=1>\n"
            "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
            "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\n")


def vcf(pos):
    return {"geno.vcf": VCF_HEAD + "1\t100\trs1\tA\tG\t.\t.\t.\tGT\t0/1\t1/1\n"
                        "1\t" + pos + "\trs2\tA\tG\t.\t.\t.\tGT\t0/0\t0|1\n"}


def bed(start, end):
    return {"pheno.bed": "#chr\tstart\tend\tgene_id\tS1\tS2\n1\t0\t10\tG1\t1.5\t2\n"
                         "1\t" + start + "\t" + end + "\tG2\t0.5\t-1\n"}


def wide(pos):
    return {"w.mar": "MarkerID\tMarkerChr\tMarkerPos\tS1\tS2\n1a\t1\t100\tAG\tGG\n"
                     "1b\t1\t" + pos + "\tAA\tAG\n"}


def long_table(pos):
    return {"long.txt": "MarkerID\tChr\tPosition\tSampleID\tAllele1\tAllele2\n"
                        "m1\t1\t100\tS1\tA\tG\nm2\t1\t" + pos + "\tS1\tA\tA\n"
                        "m1\t1\t100\tS2\tG\tG\nm2\t1\t" + pos + "\tS2\tA\tG\n"}


def result(pos, locus):
    return {"a.res": "Gene\tGChr\tMarker\tMChr\tPosition\tLocus\tPval\n"
                     "G1\t1\tm1\t1\t100\t1\t0.01\n"
                     "G1\t1\tm2\t1\t" + pos + "\t" + locus + "\t0.02\n"}


# reader name, file, line and column of the field, files for a text, arguments
READERS = [
    ("lmar_pos", "a.lmar", 3, 3, lambda t: cis(pos=t), CIS),
    ("lmar_locus", "a.lmar", 3, 4, lambda t: cis(locus=t), CIS),
    ("gen_start", "a.gen", 2, 3, lambda t: cis(start=t), CIS),
    ("gen_end", "a.gen", 2, 4, lambda t: cis(start="1", end=t), CIS),
    ("wide_pos", "w.mar", 3, 3, wide, ["ldloci", "-in", "w.mar", "-out", "w.lmar"]),
    ("long_pos", "long.txt", 3, 3, long_table, ["longtowide", "-in", "long.txt", "-out", "w.mar"]),
    ("res_pos", "a.res", 3, 5, lambda t: result(t, "2"), ["ldcorr", "-in", "a.res", "-out", "a.lres"]),
    ("res_locus", "a.res", 3, 6, lambda t: result("200", t),
     ["ldcorr", "-in", "a.res", "-out", "a.lres"]),
    ("bed_start", "pheno.bed", 3, 2, lambda t: bed(t, "200000"),
     ["bedtoexp", "-in", "pheno.bed", "-exp", "p.exp", "-gen", "p.gen"]),
    ("bed_end", "pheno.bed", 3, 3, lambda t: bed("50000", t),
     ["bedtoexp", "-in", "pheno.bed", "-exp", "p.exp", "-gen", "p.gen"]),
    ("vcf_pos", "geno.vcf", 6, 2, vcf, ["vcftowide", "-in", "geno.vcf", "-out", "geno.mar"]),
]


def main():
    rows = ["# Written by fixtures.py: each reader of a whole-number field with each text.",
            "# name\texit\tconsole line\tinputs\tsetup\targuments..."]
    keep = set()
    shared = {}
    shutil.rmtree(SHARED, ignore_errors=True)
    os.makedirs(SHARED)
    for reader, path, line, column, files, args in READERS:
        for label, text in TEXTS:
            name = "n1_%s_%s" % (reader, label)
            keep.add(name)
            folder = os.path.join(HERE, name, "in")
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            inputs = []
            for fname, content in files(text).items():
                if fname != path:
                    assert shared.setdefault(fname, content) == content, fname
                    inputs.append("whole_numbers/" + fname)
                    continue
                with open(os.path.join(folder, fname), "w") as f:
                    f.write(content)
            inputs = " ".join(inputs)
            if label == "exp":
                rows.append("\t".join([name, "0", "", inputs, ""] + args))
                continue
            what = ("is out of range (a whole number from -2147483648 to 2147483647)."
                    if label == "big" else "is not a whole number.")
            message = "ERROR: Line %d of %s: column %d ('%s') %s" % (line, path, column, text, what)
            rows.append("\t".join([name, "1", message, inputs, ""] + args))
    for fname, content in shared.items():
        with open(os.path.join(SHARED, fname), "w") as f:
            f.write(content)
    for entry in os.listdir(HERE):
        if entry.startswith("n1_") and entry not in keep:
            shutil.rmtree(os.path.join(HERE, entry))
    with open(os.path.join(HERE, "rows"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()

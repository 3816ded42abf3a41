"""Memory of the workflow's cluster jobs from the size of their inputs.

A job's memory is a fixed cost plus bytes per marker-sample for the markers it holds
and bytes per gene-sample for the expression, times a safety factor, and grows on every
retry (a job killed by its memory limit is only retried with more). The rates are
measured (README, "Sizing a large study"); config.yaml holds them.
"""
import os
import zlib

# Enough of a table to estimate its line length without reading it all.
SAMPLE_BYTES = 1 << 20


def _head(path):
    """Up to SAMPLE_BYTES of the table's text, and the fraction of the file they came
    from (compressed bytes read over the file size for gzip and BGZF)."""
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        raw = f.read(SAMPLE_BYTES)
    if raw[:2] != b"\x1f\x8b":
        return raw, len(raw) / size if size else 1.0
    text, used = b"", 0
    # BGZF and concatenated gzip are many members: one decompressor each.
    while used < len(raw) and len(text) < SAMPLE_BYTES:
        d = zlib.decompressobj(31)
        try:
            text += d.decompress(raw[used:])
        except zlib.error:
            break
        if not d.eof:
            used = len(raw)
            break
        used = len(raw) - len(d.unused_data)
    return text, used / size if size else 1.0


# The first bytes of a binary located marker table (README, "File formats").
BINARY_LMAR_MAGIC = b"\x89TLMAR\r\n"


def _binary_shape(path):
    """(markers, samples) of a binary located marker table, from its header and the
    marker count of its last 32 bytes; None for any other file."""
    with open(path, "rb") as f:
        head = f.read(24)
        if len(head) < 24 or head[:8] != BINARY_LMAR_MAGIC:
            return None
        f.seek(-24, os.SEEK_END)
        markers = int.from_bytes(f.read(8), "little")
    return markers, int.from_bytes(head[16:20], "little")


def table_shape(path, leading):
    """(data lines, value columns) of a tab-separated table with one header line and
    `leading` columns before the values; the lines are estimated from its head. A binary
    located marker table gives its markers and samples."""
    binary = _binary_shape(path)
    if binary is not None:
        return binary
    text, fraction = _head(path)
    header, _, body = text.partition(b"\n")
    columns = max(0, header.count(b"\t") + 1 - leading)
    # A last line without a line feed counts too.
    lines = body.count(b"\n") + (1 if fraction >= 1 and body and not body.endswith(b"\n") else 0)
    if fraction < 1 and fraction > 0:
        lines = int(lines / fraction) + 1
    return lines, columns


def retried_mb(mem, mb, attempt):
    """The memory of a job's `attempt`-th run: Snakemake cannot tell a job killed by
    its memory limit from others, and such a job only succeeds with more."""
    return int(mb * float(mem["retry_growth"]) ** (attempt - 1))


def job_mem_mb(mem, kind, attempt, markers=0, samples=0, genes=0, share=1.0):
    """Memory in MB of a job of `kind` (cis, trans, htrans, ldloci) holding `share` of
    `markers` against `genes`, all on `samples` samples, on its `attempt`-th run."""
    per_marker = float(mem["marker_sample_bytes"][kind])
    per_gene = float(mem.get("gene_sample_bytes", {}).get(kind, 0))
    data = (per_marker * markers * share + per_gene * genes) * samples / 1e6
    return retried_mb(mem, (float(mem["fixed_mb"]) + data) * float(mem["factor"]), attempt) + 1

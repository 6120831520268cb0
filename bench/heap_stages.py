#!/usr/bin/env python3
"""Where a page's memory goes, stage by stage, from a heaptrack recording of one run.

    heap_stages.py RECORDING.zst RAW_BYTES

Each allocation belongs to the first stage of STAGES whose functions stand in its backtrace;
the heap between two allocations belongs to the stage of the last one that had a stage (the
road is one thread). The heap before the scan is the heap at the first allocation with a
stage. Prints, tab-separated, one line a stage in the order the run met them, "stage
PEAK_ADDED RATIO": the stage's highest heap above the heap before the scan, in KiB and as a
multiple of the raw page; and last "run PEAK_ADDED RATIO" for the whole page.
"""
import re
import subprocess
import sys

# Stage name and the functions (demangled, as a pattern) that mark it; where several stand in
# one backtrace, the first listed wins.
STAGES = [
    ("skew correction", r"^DetectPage|^CorrectedCopy|^SkewPage|^Func_QSRC_Check|^QSRD_spdetect|^QSRF_spcorrect"),
    ("text recognition", r"^TextRecognizer::|^tesseract::"),
    ("thumbnails", r"Thumbnail"),
    ("Exif", r"^writeExifToJPEGHeader|^ExifBuild|^CWXUtility::AddExifInfo"),
    ("TIFF", r"TIFF"),
    ("PDF page", r"^pdf_|^QSRC_|^CFileExporter::ExportToPDF|^PDFWriter::|^EncodePage"),
    ("JPEG page", r"^CFileExporter::ExportToJPEG|^jpg|^CJPEG|^JPEG"),
    ("raw page file", r"RawScanFile|^CFileExporter::|^CSaveImage::"),
    ("scan transfer", r"^CTWAIN::|^TWGlue|^DSM_Entry|^sane_|^Sane"),
]
MARKS = [(name, re.compile(pattern)) for name, pattern in STAGES]


def main():
    recording, raw = sys.argv[1], int(sys.argv[2])
    text = subprocess.run(["zstd", "-dc", recording], capture_output=True, check=True).stdout.decode("utf-8", "replace")
    strings = [""]
    ip_functions = [[]]  # per instruction pointer, its function and inlined functions' string indexes
    traces = [(0, 0)]  # per trace: instruction pointer, parent trace
    infos = []  # per allocation info: size, trace
    trace_stage = {0: None}

    def stage_of(trace):
        path = []
        while trace not in trace_stage:
            path.append(trace)
            ip, trace = traces[trace]
        found = trace_stage[trace]
        # Walk from the outermost new frame inwards, so each trace's stage is known for the next.
        for t in reversed(path):
            for function in ip_functions[traces[t][0]]:
                for index, (_, mark) in enumerate(MARKS):
                    if mark.search(strings[function]) and (found is None or index < found):
                        found = index
            trace_stage[t] = found
        return found

    heap = 0
    baseline = None
    current = None
    peaks = {}  # per stage, in the order the run met them
    for line in text.splitlines():
        kind = line[:1]
        if kind == "s":
            # A function's name without its parameters, whose types would match too.
            name = line.split(" ", 2)[2] if line.count(" ") >= 2 else ""
            strings.append(name.replace("(anonymous namespace)", "{anonymous}").split("(")[0])
        elif kind == "i":
            fields = [int(f, 16) for f in line.split()[1:]]
            # address, module, then function, file, line for the frame and each inlined one
            ip_functions.append([fields[i] for i in range(2, len(fields), 3)])
        elif kind == "t":
            ip, parent = (int(f, 16) for f in line.split()[1:3])
            traces.append((ip, parent))
        elif kind == "a":
            size, trace = (int(f, 16) for f in line.split()[1:3])
            infos.append((size, trace))
        elif kind == "+":
            size, trace = infos[int(line[2:], 16)]
            stage = stage_of(trace)
            if stage is not None:
                if baseline is None:
                    baseline = heap
                current = stage
            heap += size
            if current is not None:
                peaks[current] = max(peaks.get(current, 0), heap - baseline)
        elif kind == "-":
            heap -= infos[int(line[2:], 16)][0]
    for stage, peak in peaks.items():
        print(f"{STAGES[stage][0]}\t{peak // 1024}\t{peak / raw:.2f}")
    peak = max(peaks.values(), default=0)
    print(f"run\t{peak // 1024}\t{peak / raw:.2f}")


main()

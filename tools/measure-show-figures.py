#!/usr/bin/env python3
"""The figures of tools/measure-show.sh, from the files its runs leave in one folder:

  timing.click, timing.swaps   the untraced run: the time of the click on "Run !" and of every
                               buffer swap (nanoseconds since the epoch, one a line)
  timing.rss                   its peak resident memory in kilobytes (GNU time's %M)
  startup-N.click, .swaps      the short runs that only measure the start-up
  trace.swaps                  the swaps of the traced run, which give each traced frame its
                               demo time
  replay.frames                glretrace --benchmark --pframe-times of that trace
  replay.summary               glretrace's own line ("Rendered N frames in ...")
  reference-N.txt              the lines startup_reference printed
  machine.txt                  where the figures come from

The show presents twice before its timeline (the cleared context, then the loading picture), so
the third swap ends the first timeline frame. A frame's demo time is taken as the time since
that swap at which the frame began, which is within one frame of the demo clock. The first
timeline frame, which follows the loading, is left out of the frame figures.

Prints the figures as Markdown and writes them to figures.md in the same folder.
"""

import glob
import math
import os
import re
import statistics
import sys

# The part list of the main window: class, start, end (0 and 0: always active). The two
# render-to-texture parts run only where the context has NV texture shaders, which Mesa has not.
SCHEDULE = [
    ("TCamera", 0, 0), ("TLoading", 0, 6), ("TBgLight", 2, 60), ("TBgPeace", 56, 74),
    ("TBgRipping", 70, 101), ("TBgCred", 97, 127), ("TTextShow", 10, 40), ("TObjectView2", 20, 58),
    ("TfirstView", 20, 100), ("TSecondView", 92, 195), ("TObjectView4", 49, 70), ("TObjectView3", 70, 97),
    ("TObjectView", 70, 97), ("TFgLight", 2, 60), ("TFgPeace", 56, 74), ("TFgRipping", 70, 98),
    ("TFgCred", 94, 127),
]
SHOW_END = 129.0
FRAME_GOAL = 1.10
STARTUP_GOAL = 1.15
# Swaps before the timeline: the cleared context, then the loading picture.
SWAPS_BEFORE_TIMELINE = 2


def read_numbers(path):
    with open(path) as f:
        return [int(line) for line in f if line.strip()]


def timeline_frames(swaps):
    """(demo time in seconds, frame time in milliseconds) of every timeline frame but the first."""
    first = SWAPS_BEFORE_TIMELINE
    return [((swaps[k - 1] - swaps[first]) / 1e9, (swaps[k] - swaps[k - 1]) / 1e6)
            for k in range(first + 1, len(swaps))]


def replay_frames(trace_swaps, replay_path):
    """The replay's frame times, each with the demo time its frame had in the traced run."""
    with open(replay_path) as f:
        finished = [int(line.split()[1]) for line in f if line.startswith("rendering_finished")]
    first = SWAPS_BEFORE_TIMELINE
    count = min(len(finished), len(trace_swaps))
    return [((trace_swaps[k - 1] - trace_swaps[first]) / 1e9, (finished[k] - finished[k - 1]) / 1e6)
            for k in range(first + 1, count)]


def p99(values):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(0.99 * len(ordered)) - 1)]


def window_row(name, start, end, show, replay):
    shown = [t for demo, t in show if start <= demo < end]
    replayed = [t for demo, t in replay if start <= demo < end]
    label = f"{name} {start:g}-{end:g} s"
    if not shown or not replayed:
        return f"| {label} | {len(shown)} | {len(replayed)} | no frames | | | |", None
    mean_ratio = statistics.fmean(shown) / statistics.fmean(replayed)
    p99_ratio = p99(shown) / p99(replayed)
    worst = max(mean_ratio, p99_ratio)
    flag = "" if worst <= FRAME_GOAL else " **over**"
    return (f"| {label} | {len(shown)} | {len(replayed)} | {statistics.fmean(shown):.2f} / "
            f"{statistics.fmean(replayed):.2f} | {mean_ratio:.3f} | {p99(shown):.2f} / {p99(replayed):.2f} | "
            f"{p99_ratio:.3f}{flag} |"), worst


def startup_seconds(folder):
    """The show's start-up of each run: from the click on "Run !" to the first timeline frame."""
    times = []
    for click in sorted(glob.glob(os.path.join(folder, "*.click"))):
        swaps_path = click[:-len(".click")] + ".swaps"
        if not os.path.exists(swaps_path):
            continue
        swaps = read_numbers(swaps_path)
        if len(swaps) > SWAPS_BEFORE_TIMELINE:
            times.append((swaps[SWAPS_BEFORE_TIMELINE] - read_numbers(click)[0]) / 1e9)
    return times


def reference_runs(folder):
    """(total seconds, decoded bytes) of each startup_reference run."""
    runs = []
    for path in sorted(glob.glob(os.path.join(folder, "reference-*.txt"))):
        with open(path) as f:
            text = f.read()
        total = re.search(r"startup_reference: ([0-9.]+) ms", text)
        decoded = re.search(r"([0-9]+) decoded bytes", text)
        if total and decoded:
            runs.append((float(total.group(1)) / 1e3, int(decoded.group(1))))
    return runs


def main(folder):
    out = []
    machine = os.path.join(folder, "machine.txt")
    if os.path.exists(machine):
        with open(machine) as f:
            out += ["Measured on:", ""] + ["- " + line.rstrip() for line in f if line.strip()]
        out.append("")

    show = timeline_frames(read_numbers(os.path.join(folder, "timing.swaps")))
    replay_path = os.path.join(folder, "replay.frames")
    if os.path.exists(replay_path):
        replay = replay_frames(read_numbers(os.path.join(folder, "trace.swaps")), replay_path)
        out += [f"Frame cost: the show's frame times over the replay's of its own GL calls (goal: within "
                f"{FRAME_GOAL:.2f}); milliseconds, show / replay.", "",
                "| Part window | Show frames | Replay frames | Mean | Ratio | 99th percentile | Ratio |",
                "|---|---|---|---|---|---|---|"]
        worst = []
        for name, start, end in [("Whole show", 0, SHOW_END)] + SCHEDULE:
            if end <= start:
                end = SHOW_END
            row, ratio = window_row(name, start, min(end, SHOW_END), show, replay)
            out.append(row)
            if ratio is not None:
                worst.append((ratio, name))
        summary = os.path.join(folder, "replay.summary")
        if os.path.exists(summary):
            with open(summary) as f:
                out += ["", "glretrace: " + f.read().strip()]
        if worst:
            ratio, name = max(worst)
            out.append(f"Largest ratio: {ratio:.3f} ({name}).")
        out.append("")

    startups = startup_seconds(folder)
    references = reference_runs(folder)
    if startups and references:
        best_show = min(startups)
        best_reference = min(total for total, _ in references)
        out += [f"Start-up, from \"Run !\" to the first timeline frame (goal: within {STARTUP_GOAL:.2f}): show "
                f"{best_show * 1e3:.0f} ms (fastest of {len(startups)}: "
                f"{', '.join(f'{t * 1e3:.0f}' for t in startups)}), plain reference {best_reference * 1e3:.0f} ms "
                f"(fastest of {len(references)}), ratio {best_show / best_reference:.3f}.", ""]

    rss_path = os.path.join(folder, "timing.rss")
    if os.path.exists(rss_path) and references:
        with open(rss_path) as f:
            kilobytes = int(f.read().split()[-1])
        decoded = references[0][1]
        out.append(f"Memory: peak resident {kilobytes / 1024:.1f} MB; the decoded pictures of the pack "
                   f"{decoded / 2**20:.1f} MB ({kilobytes * 1024 / decoded:.2f} times that).")

    text = "\n".join(out) + "\n"
    with open(os.path.join(folder, "figures.md"), "w") as f:
        f.write(text)
    sys.stdout.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: measure-show-figures.py FOLDER")
    main(sys.argv[1])

#!/usr/bin/env python3
"""Prints one line per benchmark figure from Google Benchmark JSON files."""
import json
import sys

FRAME_MS = 13.9  # one frame of a 72 Hz headset


def ms(b):
    t = b["real_time"]
    return {"ns": t / 1e6, "us": t / 1e3, "ms": t, "s": t * 1e3}[b["time_unit"]]


def main(paths):
    results = {}
    for p in paths:
        try:
            data = json.load(open(p))
        except (OSError, ValueError):
            continue
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                print(f"{b['name']}: skipped ({b.get('error_message', '')})")
                continue
            results[b["name"].split("/")[0]] = b

    def line(name, text):
        if name in results:
            print(text(results[name]))

    line("BM_EngineFrame", lambda b: (
        f"engine frame (2000 objects x 2 components, 500 routines): {ms(b):.3f} ms = "
        f"{100 * ms(b) / FRAME_MS:.2f} % of a {FRAME_MS} ms frame (goal <= 0.5 ms = 3.6 %)"))
    line("BM_UiRaycastAndLayout", lambda b: (
        f"UI raycast + full layout, main-menu-sized UI (600 elements, 200 texts): {ms(b):.3f} ms "
        f"(goal <= 0.3 ms)"))
    line("BM_RenderMainMenuFrame", lambda b: (
        f"renderer frame, main-menu-sized UI at 1280x720 on Mesa's software renderer: {ms(b):.1f} ms"))
    if "BM_CatalogueLoad" in results and "BM_CataloguePlainParse" in results:
        load, parse = ms(results["BM_CatalogueLoad"]), ms(results["BM_CataloguePlainParse"])
        print(f"catalogue load and prepare, 10,000 items: {load:.1f} ms vs plain JSON parse {parse:.1f} ms = "
              f"{load / parse:.2f} x (goal <= 1.5 x)")
    shown = {"BM_EngineFrame", "BM_UiRaycastAndLayout", "BM_RenderMainMenuFrame", "BM_CatalogueLoad", "BM_CataloguePlainParse"}
    for extra in sorted(set(results) - shown):
        b = results[extra]
        ratio = b.get("ratio")
        tail = f" (ratio {ratio:.2f})" if ratio is not None else ""
        print(f"{extra}: {ms(b):.3f} ms{tail}")


if __name__ == "__main__":
    main(sys.argv[1:])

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
    grids = {}  # the grid benchmark's runs by full name (one per form factor)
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
            grids[b["name"].replace("/iterations:1", "")] = b

    def line(name, text):
        if name in results:
            print(text(results[name]))

    line("BM_EngineFrame", lambda b: (
        f"engine frame (2000 objects x 2 components, 500 routines): {ms(b):.3f} ms = "
        f"{100 * ms(b) / FRAME_MS:.2f} % of a {FRAME_MS} ms frame (goal <= 0.5 ms = 3.6 %)"))
    line("BM_UiRaycastAndLayout", lambda b: (
        f"UI raycast + full layout, main-menu-sized UI (600 elements, 200 texts): {ms(b):.3f} ms "
        f"(goal <= 0.3 ms)"))
    if "BM_RenderMainMenuFrame" in results:
        look = ms(results["BM_RenderMainMenuFrame"])
        flat = results.get("BM_RenderMainMenuFrameFlat")
        print(f"renderer frame, main-menu-sized UI at 1280x720 on Mesa's software renderer (200 rounded, shadowed "
              f"cards): {look:.1f} ms" + (f"; the same cards flat: {ms(flat):.1f} ms = {look / ms(flat):.2f} x" if flat else "") +
              " (goal: within 10 % of the flat cards on the renderer before rounded corners, 12.4 ms on the build machine)")
    line("BM_FireStageFrame", lambda b: (
        f"fire pit stage, fire at full intensity ({b.get('particles', 0):.0f} particles in 4 emitters, its light): "
        f"app frame {1000 * ms(b):.1f} us on one core, renderer apart (goal <= 1 ms)"))
    if "BM_RenderFireStageFrame" in results:
        fire = ms(results["BM_RenderFireStageFrame"])
        menu = f"{ms(results['BM_RenderMainMenuFrame']):.1f} ms" if "BM_RenderMainMenuFrame" in results else "not measured"
        print(f"renderer frame, fire pit stage at 1280x720 on Mesa's software renderer: {fire:.1f} ms "
              f"(main-menu-sized UI: {menu})")
    if "BM_CatalogueLoad" in results and "BM_CataloguePlainParse" in results:
        load, parse = ms(results["BM_CatalogueLoad"]), ms(results["BM_CataloguePlainParse"])
        print(f"catalogue load and prepare, 10,000 items: {load:.1f} ms vs plain JSON parse {parse:.1f} ms = "
              f"{load / parse:.2f} x (goal <= 1.5 x)")
    line("BM_ThumbnailGridFromDiskCache", lambda b: (
        f"image cache, 500 thumbnails from the disk cache (decoded on a second core; main-thread CPU time per "
        f"frame): {b['fill_frames']:.0f} frames, dearest {b['worst_frame_ms']:.2f} ms (wall "
        f"{b['worst_frame_wall_ms']:.2f} ms), {b['frames_over_2ms']:.0f} over 2 ms (goal: none over 2 ms); memory "
        f"{b['rss_before_mib']:.0f} -> {b['rss_loaded_mib']:.0f} -> {b['rss_after_mib']:.0f} MiB after collection = "
        f"{100 * b['rss_after_mib'] / b['rss_before_mib'] - 100:+.0f} % (goal within 10 %)"))
    grid = "BM_CatalogueGridFromDiskCache"
    for form, key in (("headset", f"{grid}/vr:1/cards:500"), ("phone", f"{grid}/vr:0/cards:500")):
        b = grids.get(key)
        if b:
            print(f"catalogue grid of 500 cards from the disk cache ({form}; thumbnails decoded on a second core; "
                  f"main-thread CPU time per frame): {b['fill_frames']:.0f} frames, dearest {b['worst_frame_ms']:.2f} ms "
                  f"(wall {b['worst_frame_wall_ms']:.2f} ms), median {b['median_frame_ms']:.2f} ms, "
                  f"{b['frames_over_2ms']:.0f} over 2 ms (goal: none over 2 ms); memory {b['rss_before_mib']:.0f} -> "
                  f"{b['rss_loaded_mib']:.0f} -> {b['rss_after_mib']:.0f} MiB after leaving = "
                  f"{100 * b['rss_after_mib'] / b['rss_before_mib'] - 100:+.0f} % (goal within 10 %); "
                  f"leaving's dearest frame {b['leave_worst_frame_ms']:.1f} ms")
    sizes = [(n, grids.get(f"{grid}/vr:1/cards:{n}")) for n in (100, 500, 2000)]
    if all(b for _, b in sizes):
        print("catalogue grid fill, dearest frame by card count (headset; a second core decodes; main-thread CPU): " +
              ", ".join(f"{n:,} cards {b['worst_frame_ms']:.2f} ms (wall {b['worst_frame_wall_ms']:.2f}, median "
                        f"{b['median_frame_ms']:.2f}, 99th percentile {b['p99_frame_ms']:.2f}, {b['frames_over_2ms']:.0f} over 2 ms)"
                        for n, b in sizes) +
              " (goal: under 2 ms, not growing with the cards)")
    line("BM_KeyboardKeyFrame", lambda b: (
        f"on-screen keyboard, a frame that types a key with suggestions from {b.get('words', 0):,.0f} words: "
        f"{ms(b):.3f} ms (goal <= 0.5 ms)"))
    line("BM_PlaylistDragFrame", lambda b: (
        f"playlist screen, a row dragged over {b.get('rows', 0):.0f} tracks (phone): app frame {ms(b):.3f} ms on one "
        f"core, drawing apart (goal <= 1 ms)"))
    shown = {"BM_PlaylistDragFrame", "BM_KeyboardKeyFrame", "BM_EngineFrame", "BM_UiRaycastAndLayout", "BM_RenderMainMenuFrame", "BM_RenderMainMenuFrameFlat", "BM_CatalogueLoad",
             "BM_CataloguePlainParse", "BM_CatalogueGridFromDiskCache", "BM_ThumbnailGridFromDiskCache", "BM_FireStageFrame", "BM_RenderFireStageFrame"}
    for extra in sorted(set(results) - shown):
        b = results[extra]
        ratio = b.get("ratio")
        tail = f" (ratio {ratio:.2f})" if ratio is not None else ""
        print(f"{extra}: {ms(b):.3f} ms{tail}")


if __name__ == "__main__":
    main(sys.argv[1:])

#pragma once

// Scrolls a rail of 1,000 image cards (generated PNG files in a temporary
// folder) in a process of its own, and prints "idle_rss_kb=<kB>
// final_rss_kb=<kB> peak_rss_kb=<kB> main_thread_decodes=<n> loads=<n>
// elapsed_ms=<ms> cache_kb=<kB>", then returns 0. The card memory benchmark
// runs the benchmark program again with "--card-scroll-memory-probe", so
// that the resident sizes are the scroll's alone.
int cardScrollMemoryProbe(int cards);

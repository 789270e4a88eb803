#pragma once

// Opens the database in `directory` and builds a history store from it, in a
// process of its own, then warms the search's fields as the program does and
// prints "elapsed_ms=<ms> peak_rss_kb=<kB> start_rss_kb=<kB> items=<n>
// payload_kb=<kB> warm_ms=<ms> launch_rss_kb=<kB> warm_rss_kb=<kB>
// warm_peak_rss_kb=<kB>" (the first figures are the launch's, taken before
// the warm-up) and returns 0. The launch benchmark runs the
// benchmark program again with "--history-store-launch-probe <directory>" so
// that the peak resident size is the launch's alone.
int historyStoreLaunchProbe(const char* directory);

// Writes the benchmarks' generated history into a database in `directory`
// and returns 0: a file to run the launch probe on by hand (with perf, say).
int historyStoreWriteHistory(const char* directory);

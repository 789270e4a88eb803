#pragma once
// A demo history for screenshots and trying the shelf out: a dozen
// hand-picked copies of every kind in front, then generated ones, with real
// image files. Written where the program looks for it under dataHome
// ($XDG_DATA_HOME): Kestrova/kestrova.sqlite3 and Kestrova/Images.
//   kestrova_bench --write-demo-history DATA_HOME [COUNT]
int writeDemoHistory(const char* dataHome, int count);

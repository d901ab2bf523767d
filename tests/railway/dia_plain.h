/** @file dia_plain.h  The trip queries on the trains' records done by plain scans over every train and
 * station (with Train::scanFirstArrive and Train::scanConnect): the reference the kept station index is
 * checked and timed against. */
#pragma once

#include <cstdint>
#include <vector>

#include "railway/Station.h"
#include "railway/Train.h"

namespace dia_plain {

/// Breadth-first over the stations with edge(a, b) as the connection test.
template <class Edge>
std::vector<int32_t> route(int f, int t, Edge edge) {
  const int ns = Station::size();
  if (f < 0 || t < 0 || f >= ns || t >= ns || f == t) return {};
  std::vector<int> level(ns, 0);
  level[f] = 1;
  for (int L = 1; L <= 7; L++) {
    bool added = false;
    for (int s = 0; s < ns; s++) {
      if (level[s] != L) continue;
      for (int u = 0; u < ns; u++) {
        if (level[u] != 0 || !edge(s, u)) continue;
        level[u] = L + 1;
        added = true;
        if (u != t) continue;
        std::vector<int32_t> out(L + 1);
        out[L] = t | 16384;
        int after = t;
        for (int k = L; k >= 1; k--)
          for (int v = 0; v < ns; v++)
            if (level[v] == k && (k > 1 || v == f) && edge(v, after)) {
              out[k - 1] = v | 16384;
              after = v;
              break;
            }
        return out;
      }
    }
    if (!added) break;
  }
  return {};
}

inline std::vector<int32_t> route(int f, int t) { return route(f, t, Train::scanConnect); }

}  // namespace dia_plain

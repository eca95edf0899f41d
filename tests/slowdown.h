// How many times longer than on a processor a test should wait for the
// program: 1, or what the emulated PC (x86-32-machine/run) says in
// TORVANEL_SLOWDOWN, since every instruction is emulated there. Standard
// library only, for every layer's tests.
#ifndef TORVANEL_TESTS_SLOWDOWN_H_
#define TORVANEL_TESTS_SLOWDOWN_H_

#include <cstdlib>

inline double Slowdown() {
  const char* given = std::getenv("TORVANEL_SLOWDOWN");
  const double factor = given ? std::atof(given) : 1;
  return factor > 1 ? factor : 1;
}

#endif  // TORVANEL_TESTS_SLOWDOWN_H_

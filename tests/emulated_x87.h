// The tests whose expected values are a real processor's x87 results skip
// themselves inside the emulated PC (x86-32-machine/run): its software
// x87 computes the transcendental instructions to other last bits, so there
// they could only fail for the emulator's sake. Standard library only, for
// the tests of the layers without Windows headers too.
#ifndef TORVANEL_TESTS_EMULATED_X87_H_
#define TORVANEL_TESTS_EMULATED_X87_H_

#include <cstdlib>

// The machine sets this for every command it runs; Wine hands it on.
#define SKIP_WHERE_THE_X87_IS_EMULATED()                                 \
  do {                                                                   \
    if (std::getenv("TORVANEL_X86_32_MACHINE") != nullptr)               \
      GTEST_SKIP() << "skipped: the emulated x87 is not the hardware's."; \
  } while (false)

#endif  // TORVANEL_TESTS_EMULATED_X87_H_

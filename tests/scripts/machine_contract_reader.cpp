// x86-32-machine/contract/machine_contract.h as a program, for machine_contract_test.py to ask:
//
//   machine-contract-reader slowdown   prints the factor, or the refusal on
//                                      stderr and exits with 1
//   machine-contract-reader [GTEST...] the gate: one GoogleTest test that
//                                      prints "ran" unless the gate skips it
#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>
#include <string_view>

#include "x86-32-machine/contract/machine_contract.h"

TEST(Gate, NeedsTheHardwaresX87) {
  SKIP_WHERE_THE_X87_IS_EMULATED();
  std::cout << "ran\n";
}

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "slowdown") {
    try {
      std::cout << Slowdown() << '\n';
      return 0;
    } catch (const std::invalid_argument& refusal) {
      std::cerr << refusal.what() << '\n';
      return 1;
    }
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

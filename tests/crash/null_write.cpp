// Crashes at once, writing through a null pointer: the program behind the
// test that a crash under Wine ends its test red within seconds, naming the
// crash, where a debugger attaching to it would hold the test until its
// time limit.
int main() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  return 0;
}

#include <cstdio>

int main() {
  std::puts("selfdoc: not built yet");
  return 2;
}

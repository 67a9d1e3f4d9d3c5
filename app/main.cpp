#include <cstdio>

int main() {
  std::puts("contrail");
  return 0;
}

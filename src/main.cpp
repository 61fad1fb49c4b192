// grimtrail: command line, choice of clock and start-up.
#include <cstdio>

int main() {
    std::puts("grimtrail");
    return 0;
}

#include <cstdio>

int main()
{
    std::fputs("velkor-appserver: not built yet\n", stderr);
    return 2;
}

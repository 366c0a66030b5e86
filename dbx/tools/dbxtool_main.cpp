#include <cstdio>

int main()
{
    std::fputs("dbxtool: not built yet\n", stderr);
    return 2;
}

/*
 * Prints how many arguments, program name included, the program received.
 */
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv, argv + argc);
    std::printf("%zu\n", words.size());
}

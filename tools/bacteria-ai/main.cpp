/*
 * Passes the arguments after the program name to the tool and exits with its result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "bacteria-ai/Cli.h"

int main(int argc, char** argv) {
    return bacteria_ai::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

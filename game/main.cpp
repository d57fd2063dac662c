/*
 * Parses the command line and hands the options to RunGame, whose return value becomes the exit
 * status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "App/GameApp.h"
#include "App/GameOptions.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const Tessil::App::ParseResult parsed = Tessil::App::ParseGameOptions(args);
    if (!parsed.options) {
        std::cerr << "bacteria: " << parsed.error << "\n" << Tessil::App::GameUsage();
        // A bad command line reports on stderr, requested help on stdout.
        return 2;
    }
    if (parsed.options->help) {
        std::cout << Tessil::App::GameUsage();
        return 0;
    }
    return Tessil::App::RunGame(*parsed.options, std::cout, std::cerr);
}

// kx520-metainfo TEMPLATE OUTPUT: the AppStream metainfo with the products'
// USB ids in place of the template's marker line, so the package
// never offers itself for other devices than the programs accept.
// A build tool; not installed.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "discovery/UdevRule.h"

namespace {
constexpr const char* kMarker = "<!-- the products' USB ids -->";
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kx520-metainfo TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream input(argv[1]);
    if (!input) {
        std::cerr << "kx520-metainfo: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    bool placed = false;
    for (std::string line; std::getline(input, line);) {
        const size_t at = line.find(kMarker);
        if (at == std::string::npos) {
            text << line << "\n";
            continue;
        }
        const std::string indent = line.substr(0, at);
        for (const std::string& modalias : kx520::ProductModaliases()) {
            text << indent << "<modalias>" << modalias << "</modalias>\n";
        }
        placed = true;
    }
    if (!placed) {
        std::cerr << "kx520-metainfo: " << argv[1] << " has no \"" << kMarker << "\" line\n";
        return 1;
    }
    std::ofstream output(argv[2], std::ios::trunc);
    output << text.str();
    output.close();
    if (!output) {
        std::cerr << "kx520-metainfo: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}

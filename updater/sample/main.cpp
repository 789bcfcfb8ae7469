#include <iostream>

#include "updater/sample/SamplePackage.h"

// Writes the sample update package into the folder named on the command line.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tw-sample-package FOLDER\n";
        return 2;
    }
    tw::updater::sample::writeSamplePackage(argv[1]);
    return 0;
}

/*
 * Hands the command line to runTavrelClient, whose result becomes the exit code.
 */
#include "app/application.h"

int main(int argc, char** argv) {
    return runTavrelClient(argc, argv);
}

/*
 * Passes the command line to LedeboardApp::main and returns its result as the exit status.
 */
#include "app/LedeboardApp.h"

int main(int argc, char *argv[]) {
    return LedeboardApp::main(argc, argv);
}

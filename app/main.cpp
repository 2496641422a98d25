// Bayguard's entry point.
#include "app/run_main.h"

int main(int argc, char** argv) { return bayguard::runMain(argc, argv); }

/*
 * Hands the command line to RunManager and returns its result as the exit code.
 */
#include "csmanager/run_manager.h"

int main(int argc, char** argv) {
  return csmanager::RunManager(argc, argv);
}

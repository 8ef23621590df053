#include "diagreport/report_program.h"

int main(int argc, char** argv) {
  return diagreport::ProgramMain(argc, argv);
}

#pragma once

// The diagnostics report program's start and end.
namespace diagreport {

/// Runs the program: its window, a first report, and the commands until the window is closed. It takes no arguments;
/// a normal end gives 1, and 0 when the window could not be made.
int ProgramMain(int argc, char** argv);

}  // namespace diagreport

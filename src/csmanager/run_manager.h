#pragma once

namespace csmanager {

/// Runs the manager program over the command line that it was given; its exit code.
int RunManager(int argc, char** argv);

}  // namespace csmanager

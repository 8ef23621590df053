#pragma once

class QProcess;

namespace test {

/// Has the program that `process` starts next end with the test program, however that ends: a test killed by its
/// time limit or a crash leaves no caster or decoder behind, serving its port for anyone who comes later.
void EndWithThisTestProgram(QProcess& process);

}  // namespace test

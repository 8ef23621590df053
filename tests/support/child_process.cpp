/*
 * Runs the program through `setpriv`, which replaces itself with it, so `process` watches the
 * program itself.
 */
#include "support/child_process.h"

#include <QProcess>

namespace test {

void StartEndingWithThisTestProgram(QProcess& process, const QString& program, const QStringList& arguments) {
  process.start("setpriv", QStringList{"--pdeathsig", "KILL", program} + arguments);
}

}  // namespace test

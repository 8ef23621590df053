#include "support/child_process.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <QProcess>

namespace test {

void EndWithThisTestProgram(QProcess& process) {
  const pid_t parent = ::getpid();
  process.setChildProcessModifier([parent] {
    // Between the fork and this call, the test program may have ended already.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(1);
  });
}

}  // namespace test

#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace corvane::test {

/// How a process that was to be killed ended.
struct KilledRun {
  /// The number of the last item the process reported as done before it died.
  int lastReported = 0;
  /// False when the process ended by itself, before it could be killed.
  bool killed = false;
};

/// Runs `work` in a process of its own. `work` is handed the end of a pipe, on which it writes the number of each item
/// it has finished, as an int, and never returns. Once it has reported `target` items and `delay` has passed, the
/// process is killed; what it reported before the kill counts, however late it is read.
template <class Work>
KilledRun RunUntilKilled(Work&& work, int target, std::chrono::microseconds delay) {
  KilledRun run;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    ADD_FAILURE() << "No pipe to the process";
    return run;
  }
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "The process could not be started";
    return run;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    work(pipeEnds[1]);
  }
  close(pipeEnds[1]);
  for (int number = 0; run.lastReported < target && read(pipeEnds[0], &number, sizeof number) == sizeof number;)
    run.lastReported = number;
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  for (int number = 0; read(pipeEnds[0], &number, sizeof number) == sizeof number;) run.lastReported = number;
  close(pipeEnds[0]);
  int status = 0;
  run.killed = waitpid(child, &status, 0) == child && WIFSIGNALED(status);
  return run;
}

}  // namespace corvane::test

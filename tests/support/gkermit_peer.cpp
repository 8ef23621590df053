/*
 * Runs gkermit as a child process on the master side of a pseudo-terminal, while the slave's path
 * is assigned to a port number for the code under test. The constructor sets the line up before
 * Start, which hands the master to the child as its standard input and output. Wait collects the
 * child, and the destructor ends one that still runs before it closes both descriptors.
 */
#include "support/gkermit_peer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/ports/port_table.h"

namespace test {

GkermitPeer::GkermitPeer(int portNumber) {
  m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_EQ(::grantpt(m_master), 0);
  EXPECT_EQ(::unlockpt(m_master), 0);
  const QString slavePath = QString::fromLocal8Bit(::ptsname(m_master));
  // Holding the slave open keeps the line up while the library has it closed, and makes it raw from the start.
  m_slave = ::open(slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  termios settings{};
  ::tcgetattr(m_slave, &settings);
  ::cfmakeraw(&settings);
  ::tcsetattr(m_slave, TCSANOW, &settings);
  EXPECT_TRUE(platform::AssignPort(portNumber, slavePath));
}

void GkermitPeer::Start(const QString& folder, const QStringList& arguments) {
  std::vector<std::string> words{"gkermit", "-X"};
  for (const QString& argument : arguments) words.push_back(argument.toStdString());
  std::vector<char*> argv;
  // argv points into the strings of `words`, so `words` must be complete by now and must outlive
  // the spawn: a later push_back could move the strings.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, m_master, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, m_master, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.toLocal8Bit().constData());
  pid_t pid = -1;
  EXPECT_EQ(::posix_spawnp(&pid, "gkermit", &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  m_pid = pid;
}

GkermitPeer::~GkermitPeer() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    Wait(5);
  }
  ::close(m_master);
  ::close(m_slave);
}

// Gives -1 also when a signal ended the child or none is left to wait for, so a second call does
// not repeat the exit status.
int GkermitPeer::Wait(int seconds) {
  if (m_pid <= 0) return -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      // The system may reuse the number of a collected process, so it is forgotten before the
      // destructor could signal it.
      m_pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(m_pid, SIGKILL);
  ::waitpid(m_pid, &status, 0);
  m_pid = -1;
  return -1;
}

}  // namespace test

/*
 * Plays a serial device on the far end of a pseudo-terminal. Line owns both ends and a thread that
 * polls for input, answers it by a responder or by rules, and sends queued or streamed bytes.
 * FakeDevice changes that state from the test's thread under the line's mutex. Modem lines, which
 * a pseudo-terminal lacks, live in global maps keyed by terminal path, because the platform
 * reaches them through plain functions that know no device. Pulling the cable closes both ends,
 * and plugging it back in makes a new Line.
 */
#include "support/fake_device.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ports/port_table.h"

namespace test {
namespace {

// Bounds how long the thread takes to notice a stop request, or bytes queued by another thread,
// while the line is quiet.
constexpr int kPollMilliseconds = 5;
constexpr std::chrono::seconds kWaitLimit{5};

/// The lines of the fake devices that have been given some, by the path of the program's end.
std::mutex g_linesLock;
std::map<QString, platform::ModemLines> g_lines;
/// What the program has set the data-terminal-ready line of each to, in order.
std::map<QString, std::vector<bool>> g_dataTerminalReady;
/// How often the program has looked at the lines of each.
std::map<QString, int> g_lineReads;

// Gives nothing for a path without lines set by a test, and does not count such a look.
std::optional<platform::ModemLines> LinesOf(const QString& path) {
  const std::scoped_lock lock(g_linesLock);
  const auto found = g_lines.find(path);
  if (found == g_lines.end()) return {};
  ++g_lineReads[path];
  return found->second;
}

void ForgetLines(const QString& path) {
  const std::scoped_lock lock(g_linesLock);
  g_lines.erase(path);
  g_dataTerminalReady.erase(path);
  g_lineReads.erase(path);
}

void NoteDataTerminalReady(const QString& path, bool on) {
  const std::scoped_lock lock(g_linesLock);
  g_dataTerminalReady[path].push_back(on);
}

// ApplyEarliestRule searches the input for `command` and sends `reply`; a `once` rule is removed
// after its first use.
struct Rule {
  QByteArray command;
  QByteArray reply;
  bool once;
};

}  // namespace

class FakeDevice::Line {
 public:
  /// A line that answers by `rules` and `responder` from its first byte on.
  explicit Line(int portNumber, std::vector<Rule> rules = {}, Responder responder = {})
      : rules(std::move(rules)), responder(std::move(responder)), m_portNumber(portNumber) {
    // Non-blocking, since Serve reads and writes while it holds the mutex.
    m_deviceEnd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_EQ(::unlockpt(m_deviceEnd), 0) << "no pseudo-terminal";
    const char* path = ::ptsname(m_deviceEnd);
    m_path = QString::fromLocal8Bit(path);
    // Holding the program's end open keeps the line up while the program has it closed.
    m_programEnd = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);

    // Turns off echo, line buffering and newline translation. With echo on, the device would get
    // its own replies back as input.
    termios2 settings = Settings();
    settings.c_iflag = 0;
    settings.c_oflag = 0;
    settings.c_lflag = 0;
    ::ioctl(m_programEnd, TCSETS2, &settings);

    EXPECT_TRUE(platform::AssignPort(portNumber, path));
    platform::WatchDataTerminalReady(NoteDataTerminalReady);
    // Started last, since Serve uses the descriptors and the state set up above.
    m_thread = std::jthread([this](const std::stop_token& stop) {
      while (!stop.stop_requested()) Serve();
    });
  }

  ~Line() { Unplug(); }

  // Does nothing the second time, so the destructor may follow it. It must not be called from a
  // responder, as the thread would then wait for itself.
  void Unplug() {
    if (!m_thread.joinable()) return;
    // Assigning an empty jthread requests a stop and joins, so Cut needs no lock after it.
    m_thread = {};
    Cut();
  }

  /// Takes the line down under the program: its next write or read fails. The caller holds the mutex or has stopped
  /// the thread.
  void Cut() {
    if (m_deviceEnd < 0) return;
    // Done before the ends are closed, while the path cannot yet belong to another device whose
    // entries would be lost.
    ForgetLines(m_path);
    // The system hands the terminal's name out again, perhaps to another test.
    if (platform::DeviceOfPort(m_portNumber) == ::ptsname(m_deviceEnd)) {
      std::ignore = platform::AssignPort(m_portNumber, "unplugged");
    }
    ::close(std::exchange(m_deviceEnd, -1));
    ::close(std::exchange(m_programEnd, -1));
  }

  termios2 Settings() const {
    termios2 settings{};
    ::ioctl(m_programEnd, TCGETS2, &settings);
    return settings;
  }

  /// Sends what the line takes now and queues the rest. The caller holds the mutex.
  void Send(const QByteArray& bytes) {
    m_outgoing += bytes;
    if (m_outgoing.isEmpty()) return;
    const ssize_t sent = ::write(m_deviceEnd, m_outgoing.constData(), m_outgoing.size());
    // A full line makes the write fail or fall short; what was not taken stays in front for the
    // next pass of Serve.
    if (sent > 0) m_outgoing.remove(0, sent);
  }

  [[nodiscard]] const QString& Path() const { return m_path; }
  [[nodiscard]] int PortNumber() const { return m_portNumber; }

  /// Recursive, so that a responder may call the device.
  std::recursive_mutex mutex;
  // Signalled after new input has been added to `received` and answered; WaitFor sleeps on it.
  std::condition_variable_any arrived;
  QByteArray received;
  QByteArray stream;
  std::chrono::milliseconds streamPeriod{};
  std::chrono::steady_clock::time_point streamDue;
  std::vector<Rule> rules;
  Responder responder;
  QByteArray cutAfter;

 private:
  // One pass of the thread: wait briefly, take input and answer it, then send. After Cut the
  // descriptor is -1, which poll ignores, so the thread idles until Unplug stops it.
  void Serve() {
    std::unique_lock lock(mutex);
    const bool hasOutput = !m_outgoing.isEmpty() || IsStreamDue();
    // Asks for POLLOUT only when there is something to send: an idle line is nearly always
    // writable, and poll would return at once every time.
    pollfd watched{.fd = m_deviceEnd, .events = static_cast<short>(hasOutput ? POLLIN | POLLOUT : POLLIN)};
    // Other threads can take the mutex only while this one waits here.
    lock.unlock();
    ::poll(&watched, 1, kPollMilliseconds);
    lock.lock();

    std::array<char, 4096> buffer{};
    if (const ssize_t count = ::read(m_deviceEnd, buffer.data(), buffer.size()); count > 0) {
      received.append(buffer.data(), count);
      m_unanswered.append(buffer.data(), count);
      Answer();
      arrived.notify_all();
      // Looks through all that was received, so a command split over two reads is found. Bytes
      // that came before UnplugAfter was called count too, at the next input.
      if (!cutAfter.isEmpty() && received.contains(cutAfter)) Cut();
    }
    // A new round of the stream is queued only when the queue is empty, so a program that reads
    // slowly does not make it grow without end.
    if (!m_outgoing.isEmpty() || !IsStreamDue()) {
      Send({});
      return;
    }
    Send(stream);
    streamDue = std::chrono::steady_clock::now() + streamPeriod;
  }

  [[nodiscard]] bool IsStreamDue() const { return !stream.isEmpty() && std::chrono::steady_clock::now() >= streamDue; }

  // Repeats while input is left and the last call removed some, so two commands that arrive in one
  // read are both answered. An unfinished command removes nothing and waits for more bytes.
  void Answer() {
    qsizetype sizeBefore = 0;
    do {
      sizeBefore = m_unanswered.size();
      Send(responder ? responder(m_unanswered) : ApplyEarliestRule());
    } while (!m_unanswered.isEmpty() && m_unanswered.size() < sizeBefore);
  }

  QByteArray ApplyEarliestRule() {
    // Orders the rules by found before not found, then earliest place, then longest command, then
    // Once before On. In "xxAB" the commands "A" and "AB" both start at 2, and "AB" wins. On a
    // full tie min_element takes the first, which keeps Once rules in their order.
    const auto rank = [this](const Rule& rule) {
      const qsizetype at = m_unanswered.indexOf(rule.command);
      return std::tuple(at < 0, at, -rule.command.size(), !rule.once);
    };
    const auto best = std::ranges::min_element(rules, {}, rank);
    // min_element names a rule even when none of them matches.
    if (best == rules.end() || !m_unanswered.contains(best->command)) return {};

    m_unanswered.remove(0, m_unanswered.indexOf(best->command) + best->command.size());
    // Copied first, because erasing the rule destroys it.
    QByteArray reply = best->reply;
    if (best->once) rules.erase(best);
    return reply;
  }

  int m_portNumber;
  QString m_path;
  int m_deviceEnd = -1;
  int m_programEnd = -1;
  QByteArray m_unanswered;
  QByteArray m_outgoing;
  std::jthread m_thread;
};

FakeDevice::FakeDevice(int portNumber) : m_line(std::make_unique<Line>(portNumber)) {}
FakeDevice::~FakeDevice() = default;

void FakeDevice::On(const QByteArray& command, const QByteArray& reply) {
  const std::scoped_lock lock(m_line->mutex);
  // Leaves Once rules for the same command in place.
  std::erase_if(m_line->rules, [&](const Rule& rule) { return !rule.once && rule.command == command; });
  m_line->rules.push_back({command, reply, false});
}

void FakeDevice::Once(const QByteArray& command, const QByteArray& reply) {
  const std::scoped_lock lock(m_line->mutex);
  m_line->rules.push_back({command, reply, true});
}

void FakeDevice::SetResponder(Responder responder) {
  const std::scoped_lock lock(m_line->mutex);
  m_line->responder = std::move(responder);
}

void FakeDevice::Hold(const std::function<void()>& work) {
  const std::scoped_lock lock(m_line->mutex);
  work();
}

void FakeDevice::Send(const QByteArray& bytes) {
  const std::scoped_lock lock(m_line->mutex);
  m_line->Send(bytes);
}

void FakeDevice::Stream(const QByteArray& bytes, std::chrono::milliseconds period) {
  const std::scoped_lock lock(m_line->mutex);
  m_line->stream = bytes;
  m_line->streamPeriod = period;
  // The clock's epoch has long passed, so the first round is due at once.
  m_line->streamDue = {};
}

QByteArray FakeDevice::Received() const {
  const std::scoped_lock lock(m_line->mutex);
  return m_line->received;
}

void FakeDevice::ClearReceived() {
  const std::scoped_lock lock(m_line->mutex);
  m_line->received.clear();
}

// Must not be called inside Hold: the wait gives up one level of the recursive mutex, and the
// thread could then never take it to receive.
bool FakeDevice::WaitFor(const QByteArray& bytes) const {
  std::unique_lock lock(m_line->mutex);
  return m_line->arrived.wait_for(lock, kWaitLimit, [&] { return m_line->received.contains(bytes); });
}

// termios2 holds the speed as a plain number, so unusual rates come back as they were set. Once
// the cable is pulled the result is 0.
int FakeDevice::BaudRate() const {
  return static_cast<int>(m_line->Settings().c_ospeed);
}

void FakeDevice::SetModemLines(const platform::ModemLines& lines) {
  {
    const std::scoped_lock lock(g_linesLock);
    g_lines[m_line->Path()] = lines;
  }
  // Called after the lock is released, because LinesOf takes the same lock, which is not
  // recursive.
  platform::ReplaceModemLines(LinesOf);
  platform::NotifyModemLinesChanged(m_line->Path());
}

std::vector<bool> FakeDevice::DataTerminalReadySettings() const {
  const std::scoped_lock lock(g_linesLock);
  const auto found = g_dataTerminalReady.find(m_line->Path());
  return found == g_dataTerminalReady.end() ? std::vector<bool>{} : found->second;
}

int FakeDevice::ModemLineReads() const {
  const std::scoped_lock lock(g_linesLock);
  const auto found = g_lineReads.find(m_line->Path());
  return found == g_lineReads.end() ? 0 : found->second;
}

void FakeDevice::Unplug() {
  m_line->Unplug();
}

void FakeDevice::PlugBackIn() {
  // Also needed after UnplugAfter has cut the line, since its thread is still running.
  m_line->Unplug();
  std::vector<Rule> rules;
  Responder responder;
  {
    const std::scoped_lock lock(m_line->mutex);
    rules = m_line->rules;
    responder = m_line->responder;
  }
  const int portNumber = m_line->PortNumber();
  m_line.reset();
  // Only unused Once rules, the On rules and the responder carry over. The stream, the received
  // bytes, the modem lines and a pending UnplugAfter do not.
  m_line = std::make_unique<Line>(portNumber, std::move(rules), std::move(responder));
}

void FakeDevice::UnplugAfter(const QByteArray& command) {
  const std::scoped_lock lock(m_line->mutex);
  m_line->cutAfter = command;
}

}  // namespace test

#include "platform/ports/serial_device.h"

// The kernel's own terminal structure, unlike the C library's, takes any baud rate.
#include <asm/termbits.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <vector>

#include <QFile>

#include "platform/ports/port_table.h"
#include "platform/system/clock.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr cc_t kXon = 0x11;
constexpr cc_t kXoff = 0x13;
/// A device that holds data-set-ready off for this long has stopped taking bytes, as under other flow control.
constexpr auto kDataSetReadyLimit = 5000ms;

tcflag_t DataBitFlags(int dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

tcflag_t ParityFlags(Parity parity) {
  switch (parity) {
    case Parity::Odd:
      return PARENB | PARODD;
    case Parity::Even:
      return PARENB;
    case Parity::Mark:
      return PARENB | CMSPAR | PARODD;
    case Parity::Space:
      return PARENB | CMSPAR;
    default:
      return 0;
  }
}

void SetRawLine(termios2& line, const LineSettings& settings) {
  line.c_iflag = 0;
  line.c_oflag = 0;
  line.c_lflag = 0;
  line.c_cflag &= CBAUD;
  line.c_cflag |= CREAD | CLOCAL | HUPCL | DataBitFlags(settings.EffectiveDataBits()) | ParityFlags(settings.parity);
  if (settings.HasParity()) line.c_iflag |= INPCK;
  if (settings.stopBits != StopBits::One) line.c_cflag |= CSTOPB;
  if (settings.flowControl.ctsRts) line.c_cflag |= CRTSCTS;
  if (settings.flowControl.xonXoff) line.c_iflag |= IXON | IXOFF;
  line.c_cc[VSTART] = kXon;
  line.c_cc[VSTOP] = kXoff;
  line.c_cc[VMIN] = 1;
  line.c_cc[VTIME] = 0;

  if (settings.baudRate <= 0) return;
  line.c_cflag = (line.c_cflag & ~static_cast<tcflag_t>(CBAUD)) | BOTHER;
  line.c_ispeed = static_cast<speed_t>(settings.baudRate);
  line.c_ospeed = line.c_ispeed;
}

/// The lines whose changes end a wait for activity.
constexpr unsigned long kWatchedLines = TIOCM_CAR | TIOCM_DSR | TIOCM_CTS;

std::mutex g_modemLineLock;
ModemLineSource g_modemLines;
DataTerminalReadyWatch g_dataTerminalReadyWatch;

/// The open devices, which a change of the stand-in's lines is told to.
std::mutex g_openDevicesLock;
std::vector<SerialDevice*> g_openDevices;

/// The signal that ends a line watch's wait in the kernel. Its handler does nothing and restarts nothing, so the wait
/// ends with EINTR.
int LineWatchSignal() {
  static const int signal = [] {
    const int number = SIGRTMIN + 5;
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
    return number;
  }();
  return signal;
}

/// Sleeps on the real clock; a signal ends the sleep early.
void SleepUnlessSignalled(std::chrono::milliseconds time) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
  const timespec interval{.tv_sec = seconds.count(),
                          .tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(time - seconds).count()};
  ::nanosleep(&interval, nullptr);
}

}  // namespace

void NotifyModemLinesChanged(const QString& devicePath) {
  const std::scoped_lock lock(g_openDevicesLock);
  for (SerialDevice* device : g_openDevices) {
    if (device->m_path == devicePath) device->NoteLinesChanged();
  }
}

void ReplaceModemLines(ModemLineSource source) {
  const std::scoped_lock lock(g_modemLineLock);
  g_modemLines = std::move(source);
}

void WatchDataTerminalReady(DataTerminalReadyWatch watch) {
  const std::scoped_lock lock(g_modemLineLock);
  g_dataTerminalReadyWatch = std::move(watch);
}

SerialDevice::~SerialDevice() {
  Close();
}

bool SerialDevice::Close() {
  StopLineWatch();
  {
    const std::scoped_lock lock(g_openDevicesLock);
    std::erase(g_openDevices, this);
  }
  const bool wasClosed = Channel::Close();
  // A write that the handshake holds ends at once.
  WakeHeldWrite();
  return wasClosed;
}

bool SerialDevice::Open(int portNumber, const LineSettings& settings) {
  if (IsOpen()) Close();
  const QByteArray path = QFile::encodeName(DeviceOfPort(portNumber));
  const int descriptor = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  if (::isatty(descriptor) == 0 || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    ::close(descriptor);
    return false;
  }
  Adopt(descriptor, Kind::Terminal);
  m_path = QFile::decodeName(path);
  {
    const std::scoped_lock lock(g_openDevicesLock);
    g_openDevices.push_back(this);
  }
  if (Configure(settings)) return true;
  Close();
  return false;
}

bool SerialDevice::Configure(const LineSettings& settings) {
  termios2 line{};
  if (!Control(TCGETS2, &line)) return false;
  // A command that changes the device's speed must leave at the old one. Under flow control that wait might not end.
  const bool mayStall = (line.c_cflag & CRTSCTS) != 0 || (line.c_iflag & IXON) != 0;
  SetRawLine(line, settings);
  if (!Control(mayStall ? TCSETS2 : TCSETSW2, &line)) return false;

  // Some instruments draw power from these lines, and under the handshake data-terminal-ready says that input may
  // come. A pseudo-terminal has none and refuses, which does no harm.
  m_handshake = settings.flowControl.dsrDtr;
  m_inputStopped = false;
  SetDataTerminalReady(true);
  if (!settings.flowControl.ctsRts) {
    const int requestToSend = TIOCM_RTS;
    Control(TIOCMBIS, &requestToSend);
  }
  return true;
}

std::optional<qsizetype> SerialDevice::Read(std::span<char> buffer, std::chrono::milliseconds timeout,
                                            std::optional<std::chrono::milliseconds> gap) {
  PaceInput();
  const std::optional<qsizetype> count = Channel::Read(buffer, timeout, gap);
  PaceInput();
  return count;
}

std::optional<qsizetype> SerialDevice::Write(QByteArrayView bytes) {
  if (!AwaitDataSetReady()) return IsOpen() ? std::optional<qsizetype>(0) : std::nullopt;
  return Channel::Write(bytes);
}

bool SerialDevice::AwaitDataSetReady() {
  if (!m_handshake) return true;
  StartLineWatch();
  const Deadline deadline(kDataSetReadyLimit);
  std::unique_lock lock(m_lineChangeLock);
  while (IsOpen()) {
    const std::uint64_t seen = m_lineChanges;
    lock.unlock();
    const std::optional<ModemLines> lines = ReadModemLines();
    lock.lock();
    if (!lines || lines->dataSetReady) return true;
    if (deadline.HasPassed()) break;
    m_lineChange.wait_for(lock, Clock::RealTime(deadline.Remaining()),
                          [&] { return m_lineChanges != seen || !IsOpen(); });
  }
  return false;
}

void SerialDevice::PaceInput() {
  if (!m_handshake) return;
  const qsizetype waiting = BytesAvailable();
  if (!m_inputStopped && waiting >= kInputQueueSize - kStopInputRoom) {
    m_inputStopped = true;
    SetDataTerminalReady(false);
  } else if (m_inputStopped && waiting <= kStartInputFill) {
    m_inputStopped = false;
    SetDataTerminalReady(true);
  }
}

bool SerialDevice::DiscardInput() {
  static_assert(TCIFLUSH == 0, "the request's absent argument selects the input queue");
  return Control(TCFLSH);
}

bool SerialDevice::SetBreak(bool on) {
  return Control(on ? TIOCSBRK : TIOCCBRK);
}

bool SerialDevice::SetDataTerminalReady(bool on) {
  if (!IsOpen()) return false;
  const int line = TIOCM_DTR;
  Control(on ? TIOCMBIS : TIOCMBIC, &line);
  const std::scoped_lock lock(g_modemLineLock);
  if (g_dataTerminalReadyWatch) g_dataTerminalReadyWatch(m_path, on);
  return true;
}

std::optional<ModemLines> SerialDevice::ReadModemLines() const {
  if (!IsOpen()) return {};
  {
    const std::scoped_lock lock(g_modemLineLock);
    if (g_modemLines) {
      if (std::optional<ModemLines> lines = g_modemLines(m_path)) return lines;
    }
  }
  int status = 0;
  if (!Control(TIOCMGET, &status)) return {};
  return ModemLines{.carrierDetect = (status & TIOCM_CAR) != 0,
                    .clearToSend = (status & TIOCM_CTS) != 0,
                    .dataSetReady = (status & TIOCM_DSR) != 0};
}

std::optional<SerialDevice::PortActivity> SerialDevice::WaitForActivity(bool input, bool output) {
  StartLineWatch();
  PortActivity activity;
  // A change noted since the last wait ends this one at once.
  if (!m_linesChanged.exchange(false)) {
    const std::optional<Activity> channel = Channel::WaitForActivity(input, output);
    if (!channel) return std::nullopt;
    static_cast<Activity&>(activity) = *channel;
    activity.linesChanged = m_linesChanged.exchange(false);
  } else {
    activity.linesChanged = true;
  }
  return activity;
}

void SerialDevice::NoteLinesChanged() {
  m_linesChanged = true;
  Wake();
  WakeHeldWrite();
}

void SerialDevice::WakeHeldWrite() {
  {
    const std::scoped_lock lock(m_lineChangeLock);
    ++m_lineChanges;
  }
  m_lineChange.notify_all();
}

void SerialDevice::StartLineWatch() {
  const std::scoped_lock lock(m_lineWatchLock);
  if (m_lineWatch.joinable()) return;
  // A device whose lines the kernel cannot give, as a pseudo-terminal, has none to watch.
  int status = 0;
  if (!Control(TIOCMGET, &status)) return;
  std::ignore = LineWatchSignal();
  m_lineWatchStopping = false;
  m_lineWatchEnded = false;
  m_lineWatch = std::thread([this, descriptor = Handle()] { WatchLines(descriptor); });
}

void SerialDevice::StopLineWatch() {
  const std::scoped_lock lock(m_lineWatchLock);
  if (!m_lineWatch.joinable()) return;
  m_lineWatchStopping = true;
  // A signal sent just before the thread enters its wait is missed, so it is sent until the thread has ended.
  while (!m_lineWatchEnded) {
    ::pthread_kill(m_lineWatch.native_handle(), LineWatchSignal());
    SleepUnlessSignalled(std::chrono::milliseconds(1));
  }
  m_lineWatch.join();
}

void SerialDevice::WatchLines(int descriptor) {
  while (!m_lineWatchStopping) {
    if (::ioctl(descriptor, TIOCMIWAIT, kWatchedLines) == 0) {
      NoteLinesChanged();
    } else if (errno != EINTR) {
      break;
    }
  }
  // A driver without the wait for a change has its lines looked at instead.
  std::optional<ModemLines> before = ReadModemLines();
  while (!m_lineWatchStopping) {
    SleepUnlessSignalled(kLineLookWithoutWait);
    const std::optional<ModemLines> lines = ReadModemLines();
    if (lines == before) continue;
    before = lines;
    NoteLinesChanged();
  }
  m_lineWatchEnded = true;
}

}  // namespace platform

#include "platform/ports/channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>
#include <utility>

#include "platform/system/clock.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

/// How often a wait looks whether the channel has been closed under it.
constexpr auto kWaitSlice = 20ms;
/// A peer whose flow control stops us for this long is taken to be gone.
constexpr auto kWriteStallLimit = 5000ms;

bool MayTryAgain(ssize_t result) {
  return result < 0 && (errno == EAGAIN || errno == EINTR);
}

}  // namespace

Channel::Channel() : m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Channel::~Channel() {
  Close();
  if (m_wake != kNoHandle) ::close(m_wake);
}

int Channel::Handle() const {
  const std::shared_lock lock(m_inUse);
  return m_descriptor;
}

bool Channel::Close() {
  m_open = false;
  // A wait for activity holds the channel in use until it ends.
  Wake();
  const std::unique_lock lock(m_inUse);
  return m_descriptor == kNoHandle || ::close(std::exchange(m_descriptor, kNoHandle)) == 0;
}

std::optional<qsizetype> Channel::Read(std::span<char> buffer, std::chrono::milliseconds timeout,
                                       std::optional<std::chrono::milliseconds> gap) {
  const std::shared_lock lock(m_inUse);
  const Stopwatch watch;
  qsizetype total = 0;
  bool lost = false;
  while (total < std::ssize(buffer) && !lost) {
    const auto timeLeft = std::max(timeout - watch.Elapsed(), 0ms);
    if (!Wait(POLLIN, total > 0 && gap ? std::min(timeLeft, *gap) : timeLeft)) break;

    const auto room = buffer.subspan(static_cast<std::size_t>(total));
    const ssize_t count = ::read(m_descriptor, room.data(), room.size());
    if (MayTryAgain(count)) continue;
    lost = count <= 0;
    if (!lost) total += count;
  }
  if (total == 0 && (lost || !m_open)) return std::nullopt;
  return total;
}

std::optional<qsizetype> Channel::Write(QByteArrayView bytes) {
  const std::shared_lock lock(m_inUse);
  if (!m_open) return std::nullopt;
  QByteArrayView rest = bytes;
  while (!rest.isEmpty() && Wait(POLLOUT, kWriteStallLimit)) {
    const auto size = static_cast<std::size_t>(rest.size());
    const ssize_t count = m_kind == Kind::Socket ? ::send(m_descriptor, rest.data(), size, MSG_NOSIGNAL)
                                                 : ::write(m_descriptor, rest.data(), size);
    if (MayTryAgain(count)) continue;
    if (count < 0) return std::nullopt;
    rest = rest.sliced(count);
  }
  return bytes.size() - rest.size();
}

qsizetype Channel::BytesAvailable() const {
  int count = 0;
  return Control(FIONREAD, &count) ? count : 0;
}

bool Channel::HasHungUp() const {
  const std::shared_lock lock(m_inUse);
  if (!m_open) return false;
  pollfd watched{.fd = m_descriptor, .events = POLLIN, .revents = 0};
  return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLERR)) != 0;
}

std::optional<Channel::Activity> Channel::WaitForActivity(bool input, bool output) const {
  const std::shared_lock lock(m_inUse);
  if (!m_open) return std::nullopt;
  const auto ready = [](const pollfd& watched, short events) { return (watched.revents & events) != 0; };
  const auto events = static_cast<short>((input ? POLLIN : 0) | (output ? POLLOUT : 0));
  std::array<pollfd, 2> watched{pollfd{.fd = m_descriptor, .events = events}, pollfd{.fd = m_wake, .events = POLLIN}};
  int result = 0;
  do {
    result = ::poll(watched.data(), watched.size(), -1);
  } while (result < 0 && errno == EINTR);
  if (result < 0 || !m_open) return std::nullopt;
  Activity activity;
  activity.readable = ready(watched[0], POLLIN | POLLHUP | POLLERR);
  activity.writable = ready(watched[0], POLLOUT);
  if (ready(watched[1], POLLIN)) {
    eventfd_t count = 0;
    std::ignore = ::eventfd_read(m_wake, &count);
    activity.woken = true;
  }
  return activity;
}

void Channel::Wake() const {
  if (m_wake != kNoHandle) std::ignore = ::eventfd_write(m_wake, 1);
}

void Channel::Adopt(int descriptor, Kind kind) {
  Close();
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  const std::unique_lock lock(m_inUse);
  m_descriptor = descriptor;
  m_kind = kind;
  m_open = true;
}

bool Channel::Control(unsigned long request, const void* argument) const {
  const std::shared_lock lock(m_inUse);
  return m_open && ::ioctl(m_descriptor, request, argument) == 0;
}

bool Channel::Wait(short events, std::chrono::milliseconds timeout) const {
  const Stopwatch watch;
  while (m_open) {
    const auto timeLeft = std::max(timeout - watch.Elapsed(), 0ms);
    const auto slice = std::min(std::chrono::ceil<std::chrono::milliseconds>(Clock::RealTime(timeLeft)), kWaitSlice);
    pollfd watched{.fd = m_descriptor, .events = events, .revents = 0};
    if (::poll(&watched, 1, static_cast<int>(slice.count())) > 0) return true;
    if (timeLeft == 0ms) break;
  }
  return false;
}

}  // namespace platform

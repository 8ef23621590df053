/*
 * Polls a byte source until a wanted byte, a stop byte or a time limit, and judges whether a
 * collected reply is finished. The waits ask the open check only after the source came back empty,
 * so bytes still queued are used up before a closed port ends the wait.
 */
#include "framework/comm/reply_waits.h"

#include <algorithm>

#include "platform/system/clock.h"

namespace framework {
namespace {

using namespace std::chrono_literals;

constexpr auto kIdlePause = 1ms;
constexpr auto kFirstByteLimit = 10'000ms;

bool HasClosed(const OpenCheck& isOpen) {
  return isOpen && !isOpen();
}

}  // namespace

PortActivity::PortActivity() {
  NoteDataReceived();
}

void PortActivity::NoteRead(bool deliveredData) {
  m_lastReadAttempt = Clock::now();
  if (deliveredData) NoteDataReceived();
}

void PortActivity::NoteWrite() {
  m_lastWrite = Clock::now();
}
void PortActivity::NoteDataReceived() {
  m_lastDataReceived = Clock::now();
}

bool SkipThroughByte(const ByteSource& next, char wanted, std::chrono::milliseconds timeout, const OpenCheck& isOpen) {
  const Stopwatch watch;
  // The time is tested last, so the source is asked once even with a time-out of zero.
  do {
    const auto byte = next();
    if (byte == static_cast<std::uint8_t>(wanted)) return true;
    if (!byte) {
      if (HasClosed(isOpen)) return false;
      Clock::Sleep(kIdlePause);
    }
  } while (watch.Elapsed() < timeout);
  return false;
}

int TakeFirstByte(const ByteSource& next, char stop, std::chrono::milliseconds timeout, const OpenCheck& isOpen) {
  const Stopwatch watch;
  // With a time-out of 2 s the limit is 10 s: a byte at 1.5 s moves the deadline to 3.5 s, but a
  // steady stream without the stop byte ends at 10 s.
  const auto limit = std::max(timeout, kFirstByteLimit);
  auto deadline = timeout;
  std::optional<std::uint8_t> first;
  while (watch.Elapsed() < std::min(deadline, limit)) {
    const auto byte = next();
    if (!byte) {
      if (HasClosed(isOpen)) break;
      Clock::Sleep(kIdlePause);
      continue;
    }
    if (!first) first = byte;
    if (stop == 0 || *byte == static_cast<std::uint8_t>(stop)) break;
    deadline = watch.Elapsed() + timeout;
  }
  return first.value_or(0);
}

bool MarkedReply::IsMarked(const QString& received) const {
  return received.contains(marker) || (!otherMarker.isEmpty() && received.contains(otherMarker));
}

bool MarkedReply::IsComplete(const QString& received) const {
  const auto isTerminatedAfter = [&](const QString& text) {
    // An empty text would be found at 0 and let any terminator count, hence -1. With marker "OK"
    // and terminator ";", "a;OK" is unfinished and "a;OK;" is complete.
    const qsizetype start = text.isEmpty() ? -1 : received.indexOf(text);
    return start >= 0 && std::ranges::any_of(terminators, [&](QChar end) { return received.indexOf(end, start) >= 0; });
  };
  return isTerminatedAfter(marker) || isTerminatedAfter(otherMarker);
}

}  // namespace framework

#include "support/rtk/casters.h"

#include <thread>

#include "platform/ports/tcp_socket.h"
#include "support/rtk/correction_frames.h"
#include "support/rtk/loopback.h"
#include "support/test_kit.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;
constexpr auto kPollStep = 20ms;

}  // namespace

void CollectedCorrections::Append(const CCorrectionDataBlock& block) {
  const std::scoped_lock lock(m_lock);
  EXPECT_LE(block.m_count, CCorrectionDataBlock::kCapacity);
  m_bytes.append(reinterpret_cast<const char*>(block.m_data.data()), block.m_count);
  m_formats.push_back(block.m_format);
}

QByteArray CollectedCorrections::Bytes() const {
  const std::scoped_lock lock(m_lock);
  return m_bytes;
}

std::vector<CorrectionFormat> CollectedCorrections::Formats() const {
  const std::scoped_lock lock(m_lock);
  return m_formats;
}

QByteArray SampleRtcm3Stream() {
  constexpr int kFrames = 60;
  constexpr char kMessage1005 = 0x3E;  // the high bits of its number
  QByteArray frames;
  for (int i = 0; i < kFrames; ++i) {
    QByteArray message(8 + (i * 37) % 200, static_cast<char>(i));
    message[0] = kMessage1005;
    frames += Rtcm3Frame(message);
  }
  return frames + Rtcm3Frame(QByteArray(1020, '\x5A'));
}

bool WaitForLoopback(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

Str2StrCaster::Str2StrCaster() : m_port(FreeLoopbackPort()) {
  const QString out = QString("ntripc://%1:%2@:%3/%4:%5").arg(kUser, kPassword).arg(m_port).arg(kMountPoint, kRecord);
  m_process.start("str2str", {"-out", out});
  EXPECT_TRUE(m_process.waitForStarted()) << "str2str, of the rtklib package, is needed";
  platform::TcpSocket probe;
  EXPECT_TRUE(WaitForLoopback([&] { return probe.Connect("127.0.0.1", m_port); })) << "str2str does not listen";
}

void Str2StrCaster::Feed(const QByteArray& bytes) {
  m_process.write(bytes);
  EXPECT_TRUE(m_process.waitForBytesWritten());
}

void Str2StrCaster::Stop() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.kill();
  m_process.waitForFinished();
}

}  // namespace rtk::test

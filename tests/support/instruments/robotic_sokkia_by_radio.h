// The robotic Sokkia's side of its radio, for the robotic screens' tests with the real driver.
#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>

#include <QByteArray>
#include <QString>

#include "instruments/drivers/sokkia_robotic/sokkia_robotic_lines.h"
#include "instruments/shot_data.h"
#include "support/fake_device.h"

namespace test {

/// A robotic Sokkia locked on a prism, which stands still until it is moved: it streams its status while it is asked
/// to, with the distance in the stream that has one, and acknowledges everything else. Once dropped, its radio keeps
/// silent until it comes back.
class RoboticSokkiaByRadio {
 public:
  RoboticSokkiaByRadio(FakeDevice& radio, const corvane::CShotData& prism) : m_radio(radio), m_prism(prism) {
    radio.SetResponder([this](QByteArray& input) { return Answer(input); });
  }

  void Drop() {
    m_radio.Hold([this] {
      const std::scoped_lock lock(m_mutex);
      m_silent = true;
      m_radio.Stream({});
    });
  }
  void ComeBack() { m_silent = false; }
  /// The prism stands here from now on.
  void MoveTo(const corvane::CShotData& prism) {
    m_radio.Hold([&] {
      const std::scoped_lock lock(m_mutex);
      m_prism = prism;
      if (m_stream && !m_silent) m_radio.Stream(StatusLine(*m_stream == Stream::WithDistance), kStreamPeriod);
    });
  }
  [[nodiscard]] bool HasDropped() const { return m_silent; }

  /// An angle as the instrument streams it: degrees, minutes and seconds packed as DDD.MMSS.
  [[nodiscard]] static QString Packed(double radians) {
    const int seconds = static_cast<int>(std::lround(radians * 180 / std::numbers::pi * 3600));
    return QString("%1.%2%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
  }

 private:
  /// On the device's thread.
  QByteArray Answer(QByteArray& input) {
    const std::scoped_lock lock(m_mutex);
    QByteArray replies;
    for (qsizetype end; (end = input.indexOf("\r\n")) >= 0; input.remove(0, end + 2)) {
      if (m_silent) continue;
      replies += Reply(input.left(end));
    }
    return replies;
  }

  QByteArray Reply(const QByteArray& line) {
    static const QByteArray kAck("\x06");
    if (line == "*ST0") {
      m_stream.reset();
      m_radio.Stream({});
      return kAck;
    }
    if (line == "*ST1" || line == "*ST3") {
      m_stream = line == "*ST3" ? Stream::WithDistance : Stream::AnglesOnly;
      m_radio.Stream(StatusLine(line == "*ST3"), kStreamPeriod);
      return {};
    }
    if (line == "A") return "A,SRX,1.0,ABC,42,D5\r\n";
    if (line.startsWith("*SJ") || line.startsWith("*DHA")) return kAck + "OK\r\n";
    return kAck;
  }

  [[nodiscard]] QByteArray StatusLine(bool distance) const {
    QString text =
        QString("%1,5,80,%2,%3,")
            .arg(distance ? "*ST3" : "*ST1", Packed(m_prism.m_horizontalAngle), Packed(m_prism.m_zenithAngle));
    if (distance) text += QString::number(m_prism.m_slopeDistance, 'f', 3) + ',';
    return instruments::FrameRoboticCommand(text, true, false).toLatin1();
  }

  enum class Stream { AnglesOnly, WithDistance };

  /// The instrument streams a status line at a time, as the radio carries them, well within the driver's windows for
  /// a fresh lock and a fresh status. Streamed as fast as the port takes them, hundreds of lines would queue ahead of
  /// each acknowledgement, and a slow build would miss the acknowledgement's time.
  static constexpr std::chrono::milliseconds kStreamPeriod{20};

  FakeDevice& m_radio;
  corvane::CShotData m_prism;
  /// The stream last asked for, until it is stopped.
  std::optional<Stream> m_stream;
  std::mutex m_mutex;
  std::atomic<bool> m_silent = false;
};

}  // namespace test

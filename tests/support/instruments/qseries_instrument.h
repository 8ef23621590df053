#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>

#include "instruments/drivers/packetlink/fi_vocabulary.h"
#include "support/fake_device.h"
#include "support/instruments/scripted_usb.h"

// A Q-Series instrument as its link and its function interface speak: the replies and events, field by field, and a
// whole instrument at the far end of a pseudo-terminal.
namespace test::qseries {

/// The bits of a data event that say what it brings.
inline constexpr std::uint8_t kMeasurementComplete = 0x01;
inline constexpr std::uint8_t kNewIdleAngles = 0x02;
inline constexpr std::uint8_t kNewAngles = 0x04;
inline constexpr std::uint8_t kNewDistance = 0x08;

/// A quarter and three quarters of the circle, in the instrument's counts of 1/4,000,000: a level telescope in either
/// face.
/// The program's driver on the instrument's link.
inline constexpr std::uint8_t kDriverFI = 2;
inline constexpr std::uint32_t kFaceOneZenith = 1'000'000;
inline constexpr std::uint32_t kFaceTwoZenith = 3'000'000;

/// The capability reply of a Q-Series instrument, field by field.
struct CapabilityReply {
  std::array<std::uint8_t, 11> m_flags{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::uint32_t m_wordA = 0x1;
  std::uint32_t m_wordB = 0x4;
  std::array<std::uint8_t, 3> m_bytes{0x2, 1, 0x2};
  std::uint32_t m_capabilityFlags = 0x8 | 0x4;
  std::uint32_t m_extendedFlags = 0;
  std::uint16_t m_majorVersion = 1;
  std::uint16_t m_minorVersion = 0;
  std::uint32_t m_familyWord = 0;

  [[nodiscard]] QByteArray Bytes() const;
};

/// The firmware version word of R1.2.3.
inline constexpr std::uint32_t kFirmware = 0x52'01'02'03;
/// The configuration reply: maker, model, the instrument's name and its firmware.
[[nodiscard]] QByteArray ConfigurationReply(const QString& model, const QString& name,
                                            std::uint32_t firmware = kFirmware);

/// The service-time reply: next service on 5 November 2017, 500 hours left.
[[nodiscard]] QByteArray ServiceTimeReply();

/// The data event with the given state bytes; angles in counts of 1/4,000,000 of a circle, distances in 0.01 mm.
struct DataEvent {
  std::uint8_t m_lockState = 0;
  std::uint16_t m_extraWord = 0;
  std::uint8_t m_laserPointer = 0;
  std::uint8_t m_tiltLevel = 0;
  std::uint8_t m_state = instruments::IMSTATE_IDLE;
  std::uint8_t m_requestStatus = instruments::TS_OK;
  std::uint8_t m_workingMode = 2;
  std::uint8_t m_targetMode = 2;
  std::uint8_t m_externalPower = 0;
  std::uint8_t m_battery = 80;
  std::uint8_t m_flags = 0;
  std::array<std::uint32_t, 4> m_angles{};
  std::uint32_t m_slope = 0;

  [[nodiscard]] QByteArray Payload() const;
};

/// A function-interface message: its 16-bit header of identifier and kind, then the payload.
[[nodiscard]] QByteArray ResponseMessage(std::uint16_t function, std::uint8_t status, const QByteArray& payload = {});
[[nodiscard]] QByteArray EventMessage(std::uint16_t event, const QByteArray& payload);

/// A Q-Series instrument at the far end of a line or of its USB cable: it answers the packet link's own commands, every
/// request of its function interface, and sends a data event every few milliseconds, pointing as the test says. A
/// measurement gives the pointing and `slope`, and its record stands until the telescope is turned; a collimation
/// reports the errors 100, -200 and 300 centesimal seconds when it starts and 10, -20 and 30 once both faces have been
/// measured, and the face changes with each face switch.
class QSeriesInstrument {
 public:
  /// What takes a packet or bytes to the program.
  using Sender = std::function<void(const QByteArray& bytes)>;

  /// On a serial line or a Bluetooth socket, which answers as a FakeDevice does: its packets in SLIP frames.
  template <class Line>
  explicit QSeriesInstrument(Line& line)
      : QSeriesInstrument(SlipFramed([&line](const QByteArray& bytes) { line.Send(bytes); }),
                          [&line] { line.SetResponder({}); }) {
    line.SetResponder([this](QByteArray& input) { return RespondToFrames(input); });
  }
  /// Plugged into the bus at this path, one packet a transfer. It is pulled out when it goes.
  QSeriesInstrument(ScriptedUsbHost& bus, const QString& device);
  ~QSeriesInstrument();

  std::atomic<std::uint32_t> horizontal = 500'000;  ///< 45 degrees.
  std::atomic<std::uint32_t> zenith = kFaceOneZenith;
  std::atomic<std::uint32_t> slope = 5'000'000;  ///< 50 m.
  /// Whom its data events are for: the program's driver, or another on the same link.
  std::atomic<std::uint8_t> dataAddressee = kDriverFI;
  std::atomic<int> dataEventsSent = 0;

  /// The instrument goes quiet, as one that was switched off: it neither answers nor sends.
  void FallSilent();
  /// The requests of the function interface, in the order they came.
  [[nodiscard]] std::vector<std::uint16_t> Requests() const;
  [[nodiscard]] int CountOf(std::uint16_t function) const;

 private:
  QSeriesInstrument(Sender send, std::function<void()> detach);
  static Sender SlipFramed(Sender sendBytes);
  /// Takes the whole SLIP frames off the line's input and answers them.
  QByteArray RespondToFrames(QByteArray& input);
  /// The packets that answer one packet of the program's.
  QList<QByteArray> RepliesTo(const QByteArray& packet);
  QList<QByteArray> Answer(const QByteArray& request);
  [[nodiscard]] QByteArray DataPacket(const DataEvent& event) const;
  [[nodiscard]] DataEvent Pointing(std::uint8_t flags) const;

  Sender m_send;
  std::function<void()> m_detach;
  mutable std::mutex m_mutex;
  std::vector<std::uint16_t> m_requests;
  int m_pointings = 0;
  std::atomic<bool> m_silent = false;
  /// What the data events bring while nothing happens.
  std::atomic<std::uint8_t> m_standing = kNewIdleAngles;
  std::jthread m_events;
};

}  // namespace test::qseries

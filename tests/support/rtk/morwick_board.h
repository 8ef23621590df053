#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

#include "support/fake_device.h"

// A scripted board of the maker family's Morwick core, on a pseudo-terminal, and the packets that it speaks.
namespace rtk::test {

/// A packet of the board's protocol: start, status, type, length, data, checksum, end.
[[nodiscard]] QByteArray Packet(std::uint8_t type, const QByteArray& data, std::uint8_t status = 0);
[[nodiscard]] QByteArray Ack();
/// Page 0 of the options: four ports, RTCM in and out, logging.
[[nodiscard]] QByteArray OptionsPage();
/// The survey status: logging flag, file name and logging interval in seconds.
[[nodiscard]] QByteArray SurveyStatus(bool logging, const QByteArray& file, int intervalSeconds);

/// The serial-number reply: serial, model, firmware "00410", the second version and "00100".
[[nodiscard]] QByteArray SerialReply(const QByteArray& serial, const QByteArray& model = "M25",
                                     const QByteArray& secondVersion = "00379");

/// A board with the parent maker's core on a pseudo-terminal: it answers identity, options, serial and RTK-status
/// queries, and acknowledges every command.
class MorwickBoard {
 public:
  explicit MorwickBoard(int port) : m_device(port) {
    m_device.SetResponder([this](QByteArray& input) { return Respond(input); });
  }
  // The device's thread answers until the device goes, after the answers below: it must let go of them first.
  ~MorwickBoard() { m_device.SetResponder({}); }

  [[nodiscard]] std::vector<QByteArray> Requests() const {
    const std::lock_guard lock(m_lock);
    return m_requests;
  }
  /// The data of the requests of that type.
  [[nodiscard]] std::vector<QByteArray> RequestsOf(std::uint8_t type) const;
  void Send(const QByteArray& bytes) { m_device.Send(bytes); }
  /// Waits, for five real seconds at most, until the board has been sent these bytes.
  [[nodiscard]] bool WaitFor(const QByteArray& bytes) const { return m_device.WaitFor(bytes); }
  /// Changes the answers below, which the device's thread reads, under the board's lock.
  void Change(const std::function<void(MorwickBoard&)>& change) {
    const std::lock_guard lock(m_lock);
    change(*this);
  }

  QByteArray m_identity = "PRODUCT,Meridia 25;PORT,1,38400,0,0,0,N,F;VERSION,1.2,3,4,5;SERIAL,5012345;NAME,Rover25;";
  QByteArray m_serial = SerialReply("5012345");
  QByteArray m_options = OptionsPage();
  /// Pages 1 and 2 of the options, answered when page 0 says they exist.
  QByteArray m_optionsPage1;
  QByteArray m_optionsPage2;
  /// The survey status: logging flag, file name and logging interval in seconds.
  QByteArray m_surveyStatus = SurveyStatus(false, "", 1);
  /// The battery percent of the receiver status, as three digits.
  QByteArray m_battery = "080";
  QByteArray m_companionProduct = "Markon700";
  /// The charge in percent that the Markon 700's companion processor reports of its power; none while it answers
  /// no power query.
  std::optional<std::uint8_t> m_companionCharge;
  /// The Meridia 50's status from its companion processor, five bytes whose first two are the charges of its two
  /// batteries; none while it answers no status query.
  std::optional<QByteArray> m_meridia50Status;
  /// Where the base that the rover hears stands, earth-centred, in metres.
  std::array<double, 3> m_baseEcef{4000000.0, 500000.0, 4900000.0};
  /// Its name, as eight bytes at most, and its antenna height in metres.
  QByteArray m_baseName = "REF1";
  float m_baseAntennaHeight = 1.5F;
  /// The name of the real base that a network server has told the rover of, which stands 10 m off the one above;
  /// empty while it has told none.
  QByteArray m_realBaseName;
  /// The one file that the receiver holds, and the size it states for it when that is another.
  QByteArray m_file;
  std::optional<int> m_statedSize;
  /// The directory's replies, in order.
  std::vector<QByteArray> m_directory;
  /// The data modem on the board's data port: its answer to what the handheld writes to it through the board.
  std::function<QByteArray(const QByteArray&)> m_modem;

 private:
  QByteArray Respond(QByteArray& input);
  QByteArray Answer(std::uint8_t type, const QByteArray& data) const;
  /// The file's blocks from the asked offset on, then a last reply without data.
  QByteArray FileBlocks(const QByteArray& request) const;

  ::test::FakeDevice m_device;
  mutable std::mutex m_lock;
  std::vector<QByteArray> m_requests;
};

/// Registers a Meridia 25 of the maker's brand, with its real technology, as the receiver of that name on the board's
/// port, with those bits of the identity's setup types, as the add-receiver wizard does for one on a cable.
[[nodiscard]] bool RegisterMeridia25(const QString& name, int port, int capabilities);

/// A fixed solution's time, position (radians and metres), dilutions and sigmas, as the board streams them; with a
/// baseline (earth-centred, from the base to the rover, metres), its vector and covariance records too.
[[nodiscard]] QByteArray FixedSolution(const std::array<float, 4>& dops, float sigma,
                                       const std::array<double, 3>& position = {0.8, -0.1, 123.25},
                                       const std::optional<std::array<double, 3>>& baseline = std::nullopt);

/// The board streams a fixed solution at that place ten times a second, as a receiver with a solution does, for as long
/// as this lives. Its own thread sends, on the real clock.
class FixedSolutionStream {
 public:
  explicit FixedSolutionStream(MorwickBoard& board, const std::array<double, 3>& position = {0.8, -0.1, 123.25},
                               const std::optional<std::array<double, 3>>& baseline = std::nullopt);

 private:
  std::jthread m_sender;
};

}  // namespace rtk::test

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>

#include "platform/ports/serial_device.h"

namespace test {

/// An instrument or receiver at the far end of a pseudo-terminal, entered in the home's port table under a COM number.
/// A thread of its own listens and answers. What is sent before the program opens the port is lost, as on a real line.
class FakeDevice {
 public:
  /// Is given the input that has not been dealt with, removes what it has understood, and returns the reply.
  /// It runs on the device's thread, and is called again for as long as it removes something.
  using Responder = std::function<QByteArray(QByteArray& input)>;

  explicit FakeDevice(int portNumber = 1);
  ~FakeDevice();

  /// From now on the command is answered so, and input before it is passed over. A later rule for the same command
  /// replaces this one. Rules made with Once are used first, in their order, and one time each.
  void On(const QByteArray& command, const QByteArray& reply);
  void Once(const QByteArray& command, const QByteArray& reply);
  /// For a device that a table of replies cannot play; takes the place of the rules.
  void SetResponder(Responder responder);
  /// Runs `work` with the line held, as the responder runs. A stand-in whose responder takes a lock of its own takes
  /// it here too, so that both threads take the two locks in one order.
  void Hold(const std::function<void()>& work);

  void Send(const QByteArray& bytes);
  /// Sends the bytes over and over, as fast as they are read, or once in each period, as an instrument that streams
  /// at its own pace does. Empty bytes end the stream.
  void Stream(const QByteArray& bytes, std::chrono::milliseconds period = {});

  /// Everything that the program has sent so far. Use WaitFor first where no reply shows that it has arrived.
  QByteArray Received() const;
  void ClearReceived();
  /// Waits, for five real seconds at most, until these bytes are among those received.
  [[nodiscard]] bool WaitFor(const QByteArray& bytes) const;

  /// The speed to which the program has set the line.
  int BaudRate() const;

  /// The lines that the device drives, which a pseudo-terminal lacks: from now on the program reads these, and a port
  /// that waits for activity is told of the change.
  void SetModemLines(const platform::ModemLines& lines);
  /// Every setting of the data-terminal-ready line that the program has made, which a pseudo-terminal lacks, in order.
  [[nodiscard]] std::vector<bool> DataTerminalReadySettings() const;
  /// How often the program has looked at the lines given by SetModemLines.
  [[nodiscard]] int ModemLineReads() const;

  /// Pulls the cable: the open port fails, and cannot be opened again.
  void Unplug();
  /// Pulls the cable as soon as these bytes have come, after answering them: for a failure in the middle of a command.
  void UnplugAfter(const QByteArray& command);
  /// Puts a pulled cable back in: a new line under the same COM number, answering by the same rules.
  void PlugBackIn();

 private:
  class Line;
  std::unique_ptr<Line> m_line;
};

}  // namespace test

#pragma once

#include <functional>
#include <thread>

#include <QByteArray>

namespace test {

/// Two COM ports joined by a cable that a test may tamper with: what one side writes, the other reads, after passing
/// through the tamperer, which may drop, repeat or change it.
class LinkedPorts {
 public:
  /// Is given each burst that one side wrote, and the direction (0 from the first port), and returns what arrives.
  using Tamperer = std::function<QByteArray(const QByteArray& burst, int direction)>;

  LinkedPorts(int firstPort, int secondPort, Tamperer tamperer = {});
  ~LinkedPorts();

 private:
  void Relay(const std::stop_token& stop);

  int m_masters[2] = {-1, -1};
  int m_slaves[2] = {-1, -1};
  Tamperer m_tamperer;
  std::jthread m_thread;
};

}  // namespace test

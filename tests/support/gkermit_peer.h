#pragma once

#include <QString>
#include <QStringList>

namespace test {

/// An independent Kermit program at the far end of a pseudo-terminal whose other end is entered as a COM port.
class GkermitPeer {
 public:
  explicit GkermitPeer(int portNumber);
  /// Starts the program in `folder` with the arguments; it talks over the line until it is done.
  void Start(const QString& folder, const QStringList& arguments);
  ~GkermitPeer();

  /// Waits for the program to end; its exit status, or -1 when it had to be stopped.
  int Wait(int seconds = 60);

 private:
  int m_master = -1;
  int m_slave = -1;
  int m_pid = -1;
};

}  // namespace test

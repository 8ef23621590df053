/*
 * Gives tests a transfer run wired to an opened serial port, and file contents that are the same
 * each time.
 */
#pragma once

#include <atomic>

#include <QRandomGenerator>

#include "framework/comm/serial_port.h"
#include "kermit/serial_input.h"
#include "kermit/transfer_run.h"
#include "support/test_kit.h"

namespace kermit {

/// One end: its own port, counters and folder.
struct End {
  explicit End(int portNumber, const QString& folder)
      : run{.input = input,
            .cancel = cancel,
            .bytesDone = done,
            .bytesTotal = total,
            .folder = folder + u'/',
            .quietOverwrite = false,
            .askNewName = {}} {
    port.SetPortNumber(portNumber);
    EXPECT_TRUE(port.Open());
  }

  // This and the members down to total must stay declared before run, whose initializer names
  // them.
  framework::CSerialPort port;
  SerialInput input{port};
  std::atomic<bool> cancel{false};
  std::atomic<qint64> done{0};
  std::atomic<qint64> total{0};
  TransferRun run;
};

inline QByteArray RandomBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // The fixed seed makes failures repeatable; a shorter result is the beginning of a longer one.
  QRandomGenerator generator(53);
  for (char& byte : bytes) byte = static_cast<char>(generator.bounded(256));
  return bytes;
}

}  // namespace kermit

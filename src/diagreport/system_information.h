#pragma once

#include <QString>
#include <QStringList>

#include "diagreport/error_codes.h"

// The pieces of the system information section that are worth naming on their own.
namespace diagreport {

/// The processor's vendor identification, such as "GenuineIntel"; empty on a processor without the identification
/// instruction.
[[nodiscard]] QString GetCpuVendor();
/// The family, model and stepping fields of the processor's signature.
[[nodiscard]] int GetCpuFamily();
[[nodiscard]] int GetCpuModel();
[[nodiscard]] int GetCpuStepping();
/// The processor's clock rate: its time-stamp counter over one second of the system's clock. 0 where it has none.
[[nodiscard]] int MeasureCpuSpeedMhz();
/// "Type %s, Family %d, Model %d, Stepping %d, Speed ~%d MHz".
[[nodiscard]] QString FormatCpuStatistics();

/// The four 4-bit digits of a processor revision, each as '0' plus its value.
[[nodiscard]] QString ProcessorRevisionText(unsigned revision);
/// The zone's name and its bias in minutes west of UTC, as "UTC - 05:00" for a bias of 300.
[[nodiscard]] QString FormatTimeZoneLine(const QString& name, int biasMinutes);

/// The serial ports that answer, by the names that the port table gives them ("COM1").
class SerialPortList {
 public:
  /// Lists the ports once; a second call only starts the reading again.
  HResult Enumerate();
  /// The next name, or an empty text after the last.
  [[nodiscard]] QString Next();
  void Reset();

 private:
  QStringList m_names;
  qsizetype m_position = 0;
  bool m_enumerated = false;
};

/// Whether the user may administer the computer, as a line of the report.
[[nodiscard]] QString DescribeAdministrator();

}  // namespace diagreport

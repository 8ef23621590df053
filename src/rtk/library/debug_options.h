#pragma once

#include <array>
#include <memory>

#include "platform/files/file.h"
#include "platform/unset.h"
#include "rtk/namespace.h"

namespace rtk {

/// The developer's options of the receiver library, read once a run from "Logger.ini" beside the program. A missing
/// file or key leaves an option off or unset.
struct DebugOptions {
  static constexpr int kLoggingSettingCount = 7;
  static constexpr int kNotSet = -1;

  /// Reads the file. With the modem log on, "modem_log.txt" is opened beside the program and noted as opened.
  [[nodiscard]] static DebugOptions Read();

  /// Traffic of the links goes to the modem log.
  bool m_modemLog = false;
  /// Open while the modem log is on and the file could be opened.
  std::shared_ptr<platform::File> m_modemLogFile;
  /// The GGA sentences sent to casters carry this position in place of the receiver's, as signed NMEA degrees and
  /// minutes (degrees times 100 plus minutes, negative to the south and west).
  bool m_spoofGga = false;
  double m_spoofedLatitude = kUnset;
  double m_spoofedLongitude = kUnset;
  bool m_logRawCorrections = false;
  /// The logging intervals and switches of the receivers' boards, kNotSet where the file gives none: measurement
  /// interval, pseudorange and phase smoothing, position interval, received corrections, raw navigation data and
  /// satellite-based augmentation data.
  std::array<int, kLoggingSettingCount> m_logging{kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet};
};

}  // namespace rtk

#pragma once

#include <cstdint>

#include <QString>

#include "rtk/correction_format.h"

namespace rtk {

/// What a receiver is set up as. Drivers may keep codes of their own beside these.
enum class rtkSetupType : std::int32_t {
  Unset = -1,
  Rover = 0,
  Base = 1,
  NetworkRover = 2,
  NetworkBase = 3,
  CorrectionServiceRover = 4,
};

/// How a receiver is set up for a survey: its role, its correction format and its link. The program fills one, and
/// the receiver keeps it in its settings section.
struct CSurveySettingsBlock {
  bool operator==(const CSurveySettingsBlock&) const = default;

  rtkSetupType m_setupType = rtkSetupType::Unset;
  /// 1 when the receiver works as a base.
  int m_gpsMode = 1;
  int m_roverOptions = 0;
  /// Set by the GNSS setup for a network's base; the receiver neither reads nor writes it.
  bool m_reserved = false;
  bool m_sendRoverGga = false;
  CorrectionFormat m_correctionFormat = CorrectionFormat::Qtr;
  bool m_useStationIndex = false;
  int m_stationIndex = 29;
  /// The link's text option, such as a server address.
  QString m_linkText;
  /// The link's number option, such as a server port; -1 when there is none.
  int m_linkValue = -1;
  /// The caster's user name and password.
  QString m_casterUser;
  QString m_casterPassword;
  int m_baseNetworkMode = 0;
  QString m_casterBaseMountPoint;
};

}  // namespace rtk

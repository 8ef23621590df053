#pragma once

#include <QString>

#include "platform/unset.h"
#include "rtk/receiver_error.h"

namespace rtk {

struct CAntennaIniAntenna;

/// One antenna as it is set up over a mark: its type, the height measured, and what that height was measured to.
/// Lengths are metres.
class CAntenna {
 public:
  /// The measure-to index of a height measured to the phase centre itself.
  static constexpr int kPhaseCentre = -1;

  CAntenna();

  void InitData() { *this = CAntenna(); }
  void SetUnknownAntenna(double height);
  /// Takes the type's data and those of the mark that the measure-to index selects; an index that the type does not
  /// have becomes the phase centre. The height, notch, serial number and brand stay.
  void SetupFromAntennaIniAntenna(const CAntennaIniAntenna& entry);

  [[nodiscard]] bool HasMeasured() const { return platform::IsSet(m_measuredHeight); }
  [[nodiscard]] bool HasOffset() const { return platform::IsSet(m_verticalOffset); }
  [[nodiscard]] bool HasRadius() const { return platform::IsSet(m_slantRadius); }
  [[nodiscard]] bool IsSlant() const { return HasRadius(); }
  [[nodiscard]] bool IsTypeUnknown() const { return m_typeIndex == 0; }
  [[nodiscard]] bool IsManual() const { return IsTypeUnknown() && m_name == u"Manual"; }

  [[nodiscard]] double HorizontalOffset() const { return HasRadius() ? m_slantRadius : 0; }
  [[nodiscard]] double VerticalOffsetForRaw() const;
  /// The type index, where it is one of the maker's own numbering; otherwise 0.
  [[nodiscard]] int GetIniTypeIndexForRaw() const;

  /// Names ignore case and lengths agree within a millimetre. The notch and the brand do not count.
  [[nodiscard]] bool operator==(const CAntenna& other) const;
  [[nodiscard]] bool IsOnlyHeightDifferent(const CAntenna& other) const;

  /// A check that fails leaves its reason for GetLastError.
  [[nodiscard]] bool SlantRadiusIsValid() const;
  [[nodiscard]] bool IsValidToReduce() const;
  [[nodiscard]] bool IsSet() const;
  [[nodiscard]] rtkReceiverError GetLastError() const { return m_lastError; }

  /// The vertical height of the antenna's reference above the mark; unset when it cannot be reduced.
  [[nodiscard]] double AntennaHeightReferencePc() const;

  /// These follow the active receiver's convention, and are 0 while no receiver is active.
  [[nodiscard]] double AntennaHeightApc() const;
  [[nodiscard]] double AntennaHeightBroadcastPc() const;
  [[nodiscard]] double AntennaHeightRoverUsedPc() const;
  [[nodiscard]] double ReducedHeight() const { return AntennaHeightApc(); }

  QString m_manufacturer = "Unknown";
  QString m_name = "Unknown Broadcast";
  QString m_characterCode = "E";
  /// 0 when the type is unknown.
  int m_typeIndex = 0;
  QString m_measureToName;
  int m_measureToIndex = kPhaseCentre;
  int m_notch = 1;
  /// A slant height when there is a slant radius.
  double m_measuredHeight = kUnset;
  double m_slantRadius = kUnset;
  /// From the mark measured to, up to the antenna's reference.
  double m_verticalOffset = kUnset;
  QString m_rinexName;
  double m_phaseCentreOffset = kUnset;
  double m_fileOffset = kUnset;
  QString m_serialNumber;
  /// The serial number of the receiver that this set-up belongs to. A fresh record matches no receiver.
  QString m_brand;
  /// The vertical offset of the mark that RINEX heights refer to.
  double m_trueVerticalHeight = kUnset;
  bool m_rtcmReferencePoint = false;
  double m_l1Offset = kUnset;
  double m_l2Offset = kUnset;

 private:
  [[nodiscard]] bool MatchesExceptHeight(const CAntenna& other) const;
  [[nodiscard]] bool Fail(rtkReceiverError reason) const;

  mutable rtkReceiverError m_lastError = rtkReceiverError::Failed;
};

/// How a family of receivers reckons antenna heights. Each is unset for an antenna that cannot be reduced.
class AntennaHeightRules {
 public:
  virtual ~AntennaHeightRules() = default;

  /// The height of the phase centre.
  [[nodiscard]] virtual double AntennaHeightApc(const CAntenna& antenna) const = 0;
  /// The height of the point whose position a base broadcasts.
  [[nodiscard]] virtual double AntennaHeightBroadcastPc(const CAntenna& antenna) const = 0;
  /// The height of the point on the base's antenna that a rover measures from.
  [[nodiscard]] virtual double AntennaHeightRoverUsedPc(const CAntenna& antenna) const = 0;
};

/// Borrows the active receiver's rules; null when none is active. Returns once the former rules are no longer in use.
void SetActiveAntennaHeightRules(const AntennaHeightRules* rules);

}  // namespace rtk

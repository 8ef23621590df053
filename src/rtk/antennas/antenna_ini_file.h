#pragma once

#include <optional>
#include <vector>

#include "framework/settings/ini_file.h"
#include "platform/unset.h"
#include "rtk/receiver_error.h"

namespace rtk {

class CAntenna;

/// A mark on an antenna to which its height can be measured.
struct CAntennaMeasure {
  /// As shown to the surveyor.
  QString m_name;
  /// From the antenna's axis; a height measured to a mark that has one is a slant height.
  double m_radius = kUnset;
  /// From the mark up to the antenna's reference.
  double m_verticalOffset = 0;
  double m_l1Offset = kUnset;
  double m_l2Offset = kUnset;
};

/// One type of antenna, as the antenna file describes it.
struct CAntennaIniAntenna {
  /// By the number of its "MeasMethod" key, -1 being the phase centre. Null when there is no such mark.
  [[nodiscard]] const CAntennaMeasure* FindMark(int method) const;

  QString m_name;
  QString m_manufacturer;
  QString m_characterCode = "E";
  int m_type = 0;
  double m_phaseCentreOffset = kUnset;
  double m_iniOffset = kUnset;
  bool m_rtcmArp = false;
  /// The phase centre first, then the file's marks.
  std::vector<CAntennaMeasure> m_marks;
  /// The mark that RINEX heights refer to.
  int m_rinexMethod = 0;
  QString m_rinexName;
};

/// "Antenna.ini": the brands, groups and types of antenna that the surveyor can choose from.
class CAntennaIniFile : public CIniFile {
 public:
  /// Opens the file, and adds the entries for a manual and an unknown antenna where they are missing.
  [[nodiscard]] bool Load();

  [[nodiscard]] QStringList ReadBrands() const;
  /// The antennas of a group, whose name is matched without regard to case.
  [[nodiscard]] QStringList ReadGroups(const QString& group) const;

  /// Nothing when the entry is missing, incomplete or unreadable.
  [[nodiscard]] std::optional<CAntennaIniAntenna> ReadAntenna(const QString& name) const;
  /// Whether the file holds an entry of that name that ReadAntenna cannot take, which every lookup then treats as an
  /// antenna that the file does not know.
  [[nodiscard]] bool IsUnreadable(const QString& name) const;
  /// As ReadAntenna; a failure leaves the entry empty.
  [[nodiscard]] rtkReceiverError GetAntenna(const QString& name, CAntennaIniAntenna& entry) const;
  /// Completes an antenna from the entry of its name.
  [[nodiscard]] rtkReceiverError LookupAntenna(CAntenna& antenna) const;

  /// Names that have no translation are shown as they are.
  [[nodiscard]] static QString GetMeasureMarkDisplayName(const QString& markName);
  [[nodiscard]] static QString GetAntennaDisplayName(const QString& antennaName);

 private:
  void AddDefaultEntries();
  void AddDefaultAntenna(const QString& section, const QString& name, const QStringList& marks);
  [[nodiscard]] std::optional<QString> FindGroup(const QString& group) const;
};

[[nodiscard]] QString PhaseCentreMarkName();

}  // namespace rtk

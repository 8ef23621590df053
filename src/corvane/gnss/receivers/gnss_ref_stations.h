#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/namespace.h"
#include "framework/settings/ini_file.h"
#include "jobfile/records/gnss_records.h"
#include "rtk/antennas/antenna.h"

namespace corvane {

/// A GNSS base position that the program knows. A job station stands for a base record of the open job and reads its
/// position and antenna from the job; a stored station comes from "RefStations.ini" and holds its own. Positions are
/// latitude and longitude in radians and the ellipsoidal height in metres, each unset at -9.99e27.
class CGnssRefStnData {
 public:
  virtual ~CGnssRefStnData() = default;

  void Reset() { *this = CGnssRefStnData(); }
  [[nodiscard]] bool IsJobStation() const { return !m_baseRecord.IsNone(); }

  /// The resolved position: the job's base point for a job station whose point is there, else the station's own.
  void GetPosition(double& latitude, double& longitude, double& height) const;
  [[nodiscard]] CLocation GetPosition() const;
  /// Refused for a job station.
  bool SetPosition(double latitude, double longitude, double height);
  /// The resolved antenna: that of the job's base record, completed from the antenna file, else the station's own.
  [[nodiscard]] CAntenna GetAntenna() const;
  /// Refused for a job station; the antenna is completed from the antenna file by its type.
  bool SetAntenna(const QString& type, double height, int measureTo);
  /// Takes the other's name, mount point, NTRIP flag and resolved position and antenna, as a stored station.
  void CopyFrom(const CGnssRefStnData& other);

  bool m_ntrip = false;
  QString m_mountPoint;
  QString m_name;
  CDbId m_baseRecord;

 private:
  [[nodiscard]] const CSurveyFileRecordGpsBase* FindBaseRecord() const;

  double m_latitude = platform::kUnset;
  double m_longitude = platform::kUnset;
  double m_height = platform::kUnset;
  CAntenna m_antenna;
};

/// The program's reference stations: those of the open job's GNSS bases first, then those of "RefStations.ini" beside
/// the program. The surveyor's stations survive from job to job. User-interface thread only.
class CGnssRefStationManager {
 public:
  /// Two stations or a station and a position closer than this are one place.
  static constexpr double kSamePlace = 0.003;
  /// A station this close to a position is near it.
  static constexpr double kNear = 30.0;

  CGnssRefStationManager();
  ~CGnssRefStationManager();
  CGnssRefStationManager(const CGnssRefStationManager&) = delete;
  CGnssRefStationManager& operator=(const CGnssRefStationManager&) = delete;

  [[nodiscard]] const std::vector<std::unique_ptr<CGnssRefStnData>>& GetStations() const { return m_stations; }
  /// Forgets every station, before a job's records are loaded from the start.
  void Clear() { m_stations.clear(); }
  /// Appends the stations of the file; a section that ReadStation cannot take is left out and kept to be told of.
  void LoadStoredStations();
  /// The names of the file's stations that the last load left out, each once, as the surveyor is told of them.
  [[nodiscard]] QStringList TakeUnreadableStations() { return std::exchange(m_unreadable, {}); }
  [[nodiscard]] static bool IsValidStationName(const QString& name);
  /// Writes the station's resolved values and saves the file.
  bool WriteStation(const QString& name, const CGnssRefStnData& station);
  /// False when no section has that name, or when a value of it is not wholly a number that a station can have.
  bool ReadStation(const QString& name, CGnssRefStnData& station) const;
  /// Changes the file in memory; saved with the next write or at exit. True when a stored station was renamed.
  bool RenameStation(const QString& oldName, const QString& newName);
  bool DeleteStation(const QString& name);

  /// A GNSS base record of the job, loaded (`store` false) or just added; an added NTRIP base is also stored.
  void UpdateFromBaseRecord(const CSurveyFileRecordGpsBase& base, bool store);
  /// The surveyor's command: stores a copy of the station unless one is stored at that place with that antenna.
  void AddStoredStation(const CGnssRefStnData& station);

  [[nodiscard]] CGnssRefStnData* FindStationByPointName(const QString& name) const;
  [[nodiscard]] CGnssRefStnData* FindStationByName(const QString& name) const;
  /// The names of the stations at the base position, once for each place and antenna. With an antenna set, the
  /// position is that of the antenna's broadcast phase centre over the mark.
  void FindStationsAt(const CLocation& position, const CAntenna& antenna, QStringList& names) const;
  void FindStationsNear(const CLocation& position, QStringList& names) const;

 private:
  [[nodiscard]] QString FreeSectionName(const QString& name) const;
  [[nodiscard]] bool IsAlreadyCollected(const CGnssRefStnData& station,
                                        const std::vector<const CGnssRefStnData*>& collected) const;

  std::vector<std::unique_ptr<CGnssRefStnData>> m_stations;
  CIniFile m_file;
  QStringList m_unreadable;
};

[[nodiscard]] CGnssRefStationManager& GetGnssRefStationManager();
void ReleaseGnssRefStationManager();

}  // namespace corvane

#pragma once

#include <utility>

#include "corvane/core/location.h"
#include "jobfile/records/gnss_records.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/ntrip_service.h"
#include "rtk/records/receiver_info.h"
#include "rtk/records/survey_settings.h"

namespace corvane {

class CJobFileDoc;
class CPointRecord;
class SetupJob;

/// A registered receiver, as the receiver library names it and as it describes itself.
struct GnssReceiverIdentity {
  QString name;
  QString brand;
  QString model;
  CRtkReceiverInfo info;
};

/// How the corrections of a base reach the rover.
struct GnssBaseLink {
  static constexpr int kSingleBase = 0;
  static constexpr int kVirtualBase = 1;
  static constexpr int kNoStationIndex = -1;

  QString corrections;  ///< The name of their format.
  int networkMode = kSingleBase;
  bool keepVirtualBase = false;
  int stationIndex = kNoStationIndex;
  QString ipAddress;
  int ipPort = CSurveyFileRecordGpsBase::kNoPort;
};

/// The registered receiver of that name, with the brand and model that the receiver library gives it and the identity
/// that it reported; none when no receiver of that name is registered.
[[nodiscard]] std::optional<GnssReceiverIdentity> FindGnssReceiverIdentity(const QString& name,
                                                                           const CRtkReceiverInfo& info);
/// The link of a base as the rover's survey settings describe it.
[[nodiscard]] GnssBaseLink GnssBaseLinkFromSettings(const CSurveySettingsBlock& settings);

/// Which part a registered receiver plays in the GNSS setup in force.
enum class GnssReceiverRole { None = 0, Base = 1, Rover = 2 };

/// The GNSS base, rover and static receiver in force, with the job records that observations name them by. Clearing
/// only forgets the records, which stay in the job.
class GnssSetup {
 public:
  explicit GnssSetup(SetupJob& job);

  [[nodiscard]] bool HasGnssBase() const { return GetBaseRecord() != nullptr; }
  [[nodiscard]] bool IsGnssRoverSetupComplete() const;
  [[nodiscard]] bool IsGnssSetupComplete() const { return HasGnssBase() && IsGnssRoverSetupComplete(); }
  [[nodiscard]] const CSurveyFileRecordGpsBase* GetBaseRecord() const;
  [[nodiscard]] CPointRecord* GetGnssBasePoint() const;
  /// A virtual base, and one that is to be kept among the reference stations.
  [[nodiscard]] bool IsGnssBaseModeOne() const;
  [[nodiscard]] bool IsGnssBaseModeOneWithOption() const;
  /// Whether the base in force stands on that point with that antenna at that height.
  [[nodiscard]] bool IsGnssBaseSameAs(const QString& pointName, const CAntenna& antenna) const;

  [[nodiscard]] const QString& GetBaseReceiverName() const { return m_baseReceiverName; }
  [[nodiscard]] const QString& GetRoverReceiverName() const { return m_roverReceiverName; }
  [[nodiscard]] const CAntenna& GetBaseAntenna() const { return m_baseAntenna; }
  /// Whether the rover was set with a note of the file that it logs to.
  [[nodiscard]] bool HasRoverNote() const { return m_hasRoverNote; }
  /// The role of the registered receiver of that name; a receiver that is both rover and base counts as the rover.
  [[nodiscard]] GnssReceiverRole CompareWithGnssBaseReceiver(const QString& name) const;
  // A base is set by these three in order. The last two refuse while there is one.
  [[nodiscard]] bool SetGnssBaseReceiver(const GnssReceiverIdentity& receiver, const QString& note);
  [[nodiscard]] bool SetGnssBaseAntenna(const CAntenna& antenna, AntennaMeasureType measureType);
  [[nodiscard]] bool SetGnssBase(const QString& pointName, const GnssBaseLink& link, bool positionFromReceiver);

  // After each of these the caller assigns the antenna.
  [[nodiscard]] bool SetGnssRoverReceiver(const GnssReceiverIdentity& receiver, const QString& note);
  [[nodiscard]] bool SetGnssStaticReceiver(const GnssReceiverIdentity& receiver, const QString& note, bool isBase);

  // For an observation about to be written: the antenna's record, written first if the antenna has changed. Null when
  // the antenna is not set or the record cannot be written.
  [[nodiscard]] const CSurveyFileRecordGpsAntenna* GetGnssRoverAntennaRecord();
  [[nodiscard]] const CSurveyFileRecordGpsAntenna* GetGnssStaticAntennaRecord();

  /// Takes up again, from the job's records, the base and the rover that the job last recorded, with their antennas,
  /// as a job that is opened goes on where it was left. Forgets what was in force first.
  void RebuildGnssSetup();
  /// True once after a rebuild that took up the rover's antenna, which its receiver may have forgotten since.
  [[nodiscard]] bool TakeRebuiltRoverAntenna() { return std::exchange(m_roverAntennaRebuilt, false); }
  /// All but the static receiver.
  void ClearGnssSetup();
  /// The rover goes with its base; the base's receiver only with `all`.
  void ClearGnssBaseSetup(bool all);
  void ClearGnssRoverSetup();
  void ResetGnssStaticReceiver();

  CAntenna m_roverAntenna;
  CAntenna m_staticAntenna;
  // As the base was started, and the service that the receiver last accepted.
  CLocation m_startedBasePosition = CLocation::InitNull();
  CAntenna m_startedBaseAntenna;
  CNTRIPServiceData m_ntripService;
  /// Whether the surveyor has been told, in this survey, of a point measured far from the site calibration, or outside
  /// the job's projection.
  bool m_toldFarFromSite = false;

 private:
  [[nodiscard]] CDbId StoreReceiver(const GnssReceiverIdentity& receiver, const QString& note, bool isBase);
  [[nodiscard]] const CSurveyFileRecordGpsAntenna* KeepAntennaRecord(const CAntenna& antenna, const CDbId& receiverId,
                                                                     CDbId& antennaId);

  SetupJob& m_job;  ///< Which writes the receivers, antennas and bases.
  CJobFileDoc& m_document;
  QString m_baseReceiverName;
  CAntenna m_baseAntenna;
  AntennaMeasureType m_baseMeasureType = AntennaMeasureType::Unknown;
  bool m_hasBaseAntenna = false;  ///< Its record is written only with the base's.
  CDbId m_baseReceiverId;
  CDbId m_baseId;

  QString m_roverReceiverName;
  bool m_hasRoverNote = false;
  bool m_roverAntennaRebuilt = false;
  CDbId m_roverReceiverId;
  CDbId m_roverAntennaId;
  CDbId m_staticReceiverId;
  CDbId m_staticAntennaId;
};

}  // namespace corvane

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include <QScopeGuard>

#include "framework/system/tick_count.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "rtk/datalink/modem_packet.h"
#include "rtk/datalink/ntrip_protocol.h"
#include "rtk/datalink/radio_modems.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/correction_detection.h"
#include "rtk/technologies/rtk_brand.h"

// The brand-level receiver's results: positions, status and satellites from the board's typed values, the steady
// base position of RTCM 2.3 corrections, the occupation's quality record and the dialogue with a data modem that sits
// behind the receiver.
namespace rtk {
namespace {

using namespace std::chrono_literals;
using Key = RtkParameters;

/// Board data older than this counts as missing.
constexpr std::uint32_t kDataLifetimeMs = 5000;
/// 1 cm on the equator's radius of 6378137 m.
constexpr double kBaseAngleTolerance = 1.5678896205707118e-9;
constexpr double kBaseHeightTolerance = 0.001;
constexpr std::uint32_t kBaseSteadyMs = 15000;
constexpr double kWeekSeconds = 604800;
/// The L1 wavelength that the variance's millicycles are counted in, metres.
constexpr double kL1Wavelength = 0.19;
constexpr int kModemReadSize = 1024;
/// A modem behind the receiver, and the caster behind the modem, have this long for their answer.
constexpr auto kModemReplyLimit = std::chrono::milliseconds(10000);
/// A version 1 caster's header lines that follow its status line come within this long, or after the rover's
/// position, which only the board sends once it has the stream.
constexpr auto kLateCasterHeadLimit = std::chrono::milliseconds(1500);
constexpr qsizetype kModemCommandLimit = 1023;
/// Every request to a caster, for its table or a mount point's stream, begins so.
constexpr QLatin1StringView kCasterRequest{"GET /"};
constexpr auto kIdlePoll = 10ms;
constexpr auto kIdleLimit = 5000ms;
/// The internal radio's supply is read again after this long.
constexpr std::uint32_t kRadioBatteryPeriod = 30 * 60 * 1000;
/// A framed reply is read a byte at a time, each read waiting this long.
constexpr std::uint32_t kFramedByteWaitMs = 10;
constexpr auto kFramedReadPause = 10ms;

/// The radios whose replies come in framed packets.
bool AnswersInFramedPackets(int modemType) {
  constexpr int kFramedTypes[] = {1, 5, 18, 21, 22, 23};
  return std::ranges::find(kFramedTypes, modemType) != std::end(kFramedTypes);
}

/// Reads a byte at a time until the bytes make a whole packet; NoFreshData when none is whole in time or the buffer
/// is full first.
rtkReceiverError ReadFramedModemReply(CRtkTechnology& technology, std::uint8_t* buffer, std::uint32_t& size,
                                      std::chrono::milliseconds limit) {
  technology.SetModemReadTimeout(kFramedByteWaitMs);
  const platform::Deadline deadline(limit);
  std::uint32_t received = 0;
  while (received < size && !deadline.HasPassed()) {
    std::uint32_t got = 0;
    if (technology.ReadModemData(buffer + received, 1, got) != rtkReceiverError::Ok || got == 0) {
      platform::Clock::Sleep(kFramedReadPause);
      continue;
    }
    received += got;
    if (CModemPacket(QByteArrayView(buffer, received)).IsComplete()) {
      size = received;
      return rtkReceiverError::Ok;
    }
  }
  size = received;
  return rtkReceiverError::NoFreshData;
}

template <typename Value>
bool Read(const CRtkParameterBlock& block, Key key, Value& value);

template <>
bool Read(const CRtkParameterBlock& block, Key key, int& value) {
  return block.LookupInt(key, value) == rtkReceiverError::Ok;
}
template <>
bool Read(const CRtkParameterBlock& block, Key key, double& value) {
  return block.LookupDouble(key, value) == rtkReceiverError::Ok;
}
template <>
bool Read(const CRtkParameterBlock& block, Key key, bool& value) {
  return block.LookupBool(key, value) == rtkReceiverError::Ok;
}
template <>
bool Read(const CRtkParameterBlock& block, Key key, QString& value) {
  return block.LookupString(key, value) == rtkReceiverError::Ok;
}

bool IsFresh(const CRtkParameterBlock& block) {
  std::uint32_t tick = 0;
  if (block.LookupDword(Key::TimeStamp, tick) != rtkReceiverError::Ok || tick == 0) return false;
  return framework::GetTickCountNoWrap() - tick <= kDataLifetimeMs;
}

/// The variance value in millicycles, from the baseline record's variance factor.
bool ReadVariance(const CRtkParameterBlock& block, double& millicycles) {
  CBaseLineRecord baseline;
  if (block.LookupBaseLineRecord(Key::Baseline, baseline) != rtkReceiverError::Ok) return false;
  millicycles = baseline.m_varianceFactor / kL1Wavelength * 1000;
  return true;
}

void Withhold(LatLngHt& position) {
  position = LatLngHt{};
}

/// Whether a board's value is damaged past what it can measure: one that is no number, or set and not allowed.
bool IsDamaged(double value, bool allowed) {
  return !std::isfinite(value) || (platform::IsSet(value) && !allowed);
}

/// GRS 80's equatorial radius, metres.
constexpr double kEquatorialRadius = 6378137.0;
/// No vector between two places on the earth, or in the air above it, is longer than this.
constexpr double kLongestBaseline = 2 * (kEquatorialRadius + kFarthestFromTheEllipsoid);

/// Whether a board's vector from the base can join two places on the earth: each part of it a number, none infinite,
/// and none longer than the earth is wide.
bool CanBeABaseline(const CBaseLineRecord& baseline) {
  return std::ranges::all_of(std::array{baseline.m_delta.x, baseline.m_delta.y, baseline.m_delta.z}, [](double part) {
    return !std::isnan(part) && (!platform::IsSet(part) || std::abs(part) <= kLongestBaseline);
  });
}

/// Takes out of a board's values those that no receiver measures: a time of the week past its end, a rover off the
/// earth, a vector from the base longer than the earth, a dilution of precision of 0 or below, a precision below 0.
/// Each becomes no value, so that it is neither stored with a point nor shown.
void WithholdWhatNoReceiverMeasures(CRtkParameterBlock& block) {
  // A time of the week past the end of the week is no time, and would be stored as the epoch's.
  if (CGpsTime time; block.LookupGpsTime(Key::GpsTime, time) == rtkReceiverError::Ok &&
                     time.GetSeconds() >= static_cast<std::uint32_t>(kSecondsPerWeek)) {
    block.RemoveParameter(Key::GpsTime);
  }
  CRtkPosition rover;
  if (block.LookupRtkPosition(Key::Position, rover) == rtkReceiverError::Ok && rover.GetLatLngHt().IsValid() &&
      !IsOnTheEarth(rover.GetLatLngHt())) {
    block.AddParameter(Key::Position, CRtkPosition{});
  }
  // Its length would be shown as the baseline's, and would warn that the rover nears the range of its corrections.
  if (CBaseLineRecord baseline; block.LookupBaseLineRecord(Key::Baseline, baseline) == rtkReceiverError::Ok &&
                                baseline.IsBaselineValid() && !CanBeABaseline(baseline)) {
    block.RemoveParameter(Key::Baseline);
  }
  for (const Key dilution : {Key::Hdop, Key::Vdop, Key::Pdop}) {
    double value = kUnset;
    if (Read(block, dilution, value) && IsDamaged(value, value > 0)) block.AddParameter(dilution, kUnset);
  }
  for (const Key precision : {Key::HorizontalPrecision, Key::VerticalPrecision}) {
    double value = kUnset;
    if (Read(block, precision, value) && IsDamaged(value, value >= 0)) block.AddParameter(precision, kUnset);
  }
}

/// The board's values of these keys, without those that no receiver measures.
rtkReceiverError GetMeasuredParameters(CRtkTechnology& technology, const CRtkParameterList& keys,
                                       CRtkParameterBlock& block) {
  const rtkReceiverError error = technology.GetParameters(keys, block);
  WithholdWhatNoReceiverMeasures(block);
  return error;
}

}  // namespace

const CRtkParameterList& CRtkBrand::PositionKeys() {
  static const CRtkParameterList keys{Key::GpsTime,
                                      Key::TimeStamp,
                                      Key::DriverValue,
                                      Key::Position,
                                      Key::Hdop,
                                      Key::Vdop,
                                      Key::Pdop,
                                      Key::HorizontalPrecision,
                                      Key::VerticalPrecision,
                                      Key::SatellitesUsed,
                                      Key::SatellitesTracked,
                                      Key::SolutionType,
                                      Key::BasePosition,
                                      Key::BaseAntenna,
                                      Key::BaseName,
                                      Key::BaseType,
                                      Key::Baseline,
                                      Key::RangeLimit,
                                      Key::CorrectionSource,
                                      Key::Storable,
                                      Key::CorrectionFormat,
                                      Key::ReceiverMode,
                                      Key::TectonicPlate,
                                      Key::NvqState,
                                      Key::NvqDatum,
                                      Key::Speed,
                                      Key::Heading,
                                      Key::FirstTilt,
                                      Key::SecondTilt};
  return keys;
}

const CRtkParameterList& CRtkBrand::StatusKeys() {
  static const CRtkParameterList keys = [] {
    CRtkParameterList list = PositionKeys();
    for (int key = static_cast<int>(Key::Battery); key <= static_cast<int>(Key::LoggingText); ++key) {
      list.push_back(static_cast<Key>(key));
    }
    list.push_back(Key::FirstTilt);
    list.push_back(Key::SecondTilt);
    return list;
  }();
  return keys;
}

const CRtkParameterList& CRtkBrand::SatelliteKeys() {
  static const CRtkParameterList keys{Key::GpsTime,      Key::TimeStamp,   Key::Satellites, Key::ReceiverMode,
                                      Key::BasePosition, Key::BaseAntenna, Key::BaseName};
  return keys;
}

rtkReceiverError CRtkBrand::ReturnGpsPosition(CRtkPositionOutputData& position) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  position.m_error = rtkReceiverError::Ok;
  CRtkParameterBlock block;
  rtkReceiverError error = GetMeasuredParameters(*m_technology, PositionKeys(), block);
  if (error == rtkReceiverError::Ok) error = FillPositionOutput(block, position);
  if (error == rtkReceiverError::Ok) error = ComputeBaseline(position);
  position.m_error = error;
  return error;
}

bool CRtkBrand::UsesBackupRoverOptions(int correctionSource) const {
  constexpr int kBackupSource = 1;
  const int options =
      correctionSource == kBackupSource ? GetBackupRtkSettings().m_roverOptions : GetSettings().m_roverOptions;
  constexpr int kFirstNetworkOption = 1;
  constexpr int kLastNetworkOption = 5;
  return options >= kFirstNetworkOption && options <= kLastNetworkOption;
}

rtkReceiverError CRtkBrand::FillPositionOutput(const CRtkParameterBlock& block, CRtkPositionOutputData& position) {
  if (!IsFresh(block)) {
    position.m_error = rtkReceiverError::Failed;
    return rtkReceiverError::Failed;
  }
  std::ignore = block.LookupDword(Key::TimeStamp, position.m_timeStamp);
  CRtkPosition rover;
  if (block.LookupRtkPosition(Key::Position, rover) == rtkReceiverError::Ok) position.m_position = rover.GetLatLngHt();
  Read(block, Key::DriverValue, position.m_driverValue);
  Read(block, Key::Hdop, position.m_hdop);
  Read(block, Key::Vdop, position.m_vdop);
  Read(block, Key::Pdop, position.m_pdop);
  Read(block, Key::HorizontalPrecision, position.m_horizontalPrecision);
  Read(block, Key::VerticalPrecision, position.m_verticalPrecision);
  Read(block, Key::FirstTilt, position.m_tilt[0]);
  Read(block, Key::SecondTilt, position.m_tilt[1]);
  Read(block, Key::SatellitesUsed, position.m_satellitesUsed);
  Read(block, Key::SatellitesTracked, position.m_satellitesTracked);
  int solution = 0;
  if (Read(block, Key::SolutionType, solution)) position.m_solutionType = static_cast<SolutionType>(solution);

  CRtkPosition base;
  if (block.LookupRtkPosition(Key::BasePosition, base) == rtkReceiverError::Ok) {
    position.m_basePosition = base.GetLatLngHt();
    FilterBasePosition(position.m_basePosition);
  }
  Read(block, Key::BaseName, position.m_baseName);
  std::ignore = block.LookupAntenna(Key::BaseAntenna, position.m_baseAntenna);
  std::ignore = block.LookupBaseLineRecord(Key::Baseline, position.m_baseline);
  Read(block, Key::CorrectionSource, position.m_correctionSource);
  // A network rover's solutions count as network solutions.
  if (UsesBackupRoverOptions(position.m_correctionSource)) {
    if (position.m_solutionType == SolutionType{5}) position.m_solutionType = SolutionType{9};
    if (position.m_solutionType == SolutionType{4}) position.m_solutionType = SolutionType{8};
  }
  double range = kUnset;
  if (Read(block, Key::RangeLimit, range) && platform::IsSet(range) && position.m_baseline.IsBaselineValid()) {
    UpdateRangeWarning(position.m_baseline, range);
  }
  {
    const std::lock_guard lock(m_qualityLock);
    if (const rtkReceiverError error = UpdateQualityControlFromBlock(block); error != rtkReceiverError::Ok) {
      position.m_error = error;
      return error;
    }
    position.m_qualityControl = m_qualityControl;
  }
  Read(block, Key::Storable, position.m_storable);
  int received = 0;
  if (GetCaps(technology_caps::kReportsCorrectionFormat) != 0 && position.m_basePosition.IsValid() &&
      Read(block, Key::CorrectionFormat, received) && received != static_cast<int>(CorrectionFormat::Unset)) {
    SetNetworkCorrectionFormat(static_cast<CorrectionFormat>(received));
  }
  std::ignore = block.LookupByte(Key::TectonicPlate, position.m_tectonicPlate);
  Read(block, Key::NvqState, position.m_nvqState);
  Read(block, Key::NvqDatum, position.m_nvqDatum);
  Read(block, Key::Speed, position.m_speed);
  Read(block, Key::Heading, position.m_heading);
  return rtkReceiverError::Ok;
}

void CRtkBrand::FillStatusOutput(const CRtkParameterBlock& block, CRtkStatusOutputData& status, bool postProcessing) {
  if (m_technology->HasFeature(TechnologyFeature::RadioBattery)) {
    // The level is estimated from a voltage that the internal radio measured, every half hour; until one is read it
    // is unknown.
    std::ignore = UpdateRadioBatteryVoltage(false);
    status.m_batteryPercent =
        m_radioBatteryTick != 0 ? m_technology->GetBatteryLevel(m_radioBatteryVolts, m_radioBatteryTick) : -1;
  } else {
    Read(block, Key::Battery, status.m_batteryPercent);
  }
  int mode = 0;
  if (Read(block, Key::ReceiverMode, mode)) {
    status.m_receiverMode = static_cast<rtkReceiverMode>(mode);
    m_receiverMode = status.m_receiverMode;
  }
  std::ignore = block.LookupInt64(Key::FreeMemory, status.m_freeMemoryBytes);
  Read(block, Key::LinkQuality, status.m_linkQualityPercent);
  Read(block, Key::CorrectionAge, status.m_correctionAgeSeconds);
  Read(block, Key::ReceivingCorrections, status.m_receivingCorrections);
  if (!postProcessing) {
    if (!Read(block, Key::FirstTilt, status.m_tilt[0])) status.m_tilt[0] = kUnset;
    if (!Read(block, Key::SecondTilt, status.m_tilt[1])) status.m_tilt[1] = kUnset;
  }
  Read(block, Key::Logging, status.m_logging);
  Read(block, Key::EpochCountValid, status.m_epochCountValid);
  Read(block, Key::LoggingInterval, status.m_loggingIntervalSeconds);
  Read(block, Key::LoggedEpochs, status.m_loggedEpochs);
  Read(block, Key::LoggingFile, status.m_loggingFile);
  if (!Read(block, Key::LoggingSecondsLeft, status.m_loggingSecondsLeft)) status.m_loggingSecondsLeft = -1;
  Read(block, Key::LoggingText, status.m_loggingText);
  FillRadioOptions(status.m_radioOptions);
  status.m_correctionFormat = GetCorrectionFormat();
}

rtkReceiverError CRtkBrand::ReturnStatus(CRtkStatusOutputData& status, bool postProcessing) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  status.m_error = rtkReceiverError::Ok;
  CRtkParameterBlock block;
  rtkReceiverError error = GetMeasuredParameters(*m_technology, StatusKeys(), block);
  if (error == rtkReceiverError::Ok) error = FillPositionOutput(block, status);
  if (error == rtkReceiverError::Ok) error = ComputeBaseline(status);
  if (error != rtkReceiverError::Ok) {
    status.m_error = error;
    return error;
  }
  FillStatusOutput(block, status, postProcessing);
  status.m_error = rtkReceiverError::Ok;
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::ReturnReceiverStatus(CRtkStatusOutputData& status) {
  return ReturnStatus(status, false);
}

rtkReceiverError CRtkBrand::ReturnPostProcessStatus(CRtkStatusOutputData& status) {
  return ReturnStatus(status, true);
}

rtkReceiverError CRtkBrand::ReturnSatInfo(CRtkSvOutputData& satellites) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  CRtkParameterBlock block;
  if (const rtkReceiverError error = m_technology->GetParameters(SatelliteKeys(), block);
      error != rtkReceiverError::Ok) {
    satellites.m_error = error;
    return error;
  }
  if (!IsFresh(block)) {
    satellites.m_error = rtkReceiverError::Failed;
    return rtkReceiverError::Failed;
  }
  CRtkSvOutputData board;
  if (block.LookupRtkSvOutputData(Key::Satellites, board) == rtkReceiverError::Ok) {
    satellites.m_satelliteCount = board.m_satelliteCount;
    satellites.m_satellitesUsed = board.m_satellitesUsed;
    satellites.m_satellites = board.m_satellites;
  }
  CRtkPosition base;
  if (block.LookupRtkPosition(Key::BasePosition, base) == rtkReceiverError::Ok) {
    satellites.m_basePosition = base.GetLatLngHt();
    FilterBasePosition(satellites.m_basePosition);
  }
  Read(block, Key::BaseName, satellites.m_baseName);
  std::ignore = block.LookupAntenna(Key::BaseAntenna, satellites.m_baseAntenna);
  satellites.m_error = rtkReceiverError::Ok;
  return rtkReceiverError::Ok;
}

// An RTCM 2.3 base sends its position in pieces that may disagree in the last millimetres; a rover holds the first
// one until the base has kept it, within 1 cm across and 1 mm in height, for 15 s, and then uses the lower height.

void CRtkBrand::ClearBaseFilter() {
  m_heldBasePosition = LatLngHt{};
  m_otherBasePosition = LatLngHt{};
  m_heldBaseTick = 0;
}

void CRtkBrand::FilterBasePosition(LatLngHt& base) {
  if (GetCorrectionFormat() != CorrectionFormat::Rtcm23 || !base.IsValid()) return;
  const std::uint32_t now = framework::GetTickCountNoWrap();
  if (!m_heldBasePosition.IsValid()) {
    m_heldBasePosition = base;
    m_heldBaseTick = now;
    Withhold(base);
    return;
  }
  const double latitude = base.latitude;
  // A centimetre east spans a wider angle of longitude the nearer the pole; at the pole every longitude is one point.
  const double parallelScale = std::cos(latitude);
  const double longitudeTolerance = parallelScale > 0 ? kBaseAngleTolerance / parallelScale : 2 * std::numbers::pi;
  if (std::abs(latitude - m_heldBasePosition.latitude) > kBaseAngleTolerance ||
      // The short way round: a base on the 180th meridian is heard on both sides of it.
      std::abs(std::remainder(base.longitude - m_heldBasePosition.longitude, 2 * std::numbers::pi)) >
          longitudeTolerance) {
    ClearBaseFilter();
    Withhold(base);
    return;
  }
  if (m_otherBasePosition.IsValid()) {
    base.height = m_heldBasePosition.height;
    return;
  }
  if (std::abs(m_heldBasePosition.height - base.height) > kBaseHeightTolerance) {
    m_otherBasePosition = base;
    if (base.height < m_heldBasePosition.height) std::swap(m_heldBasePosition.height, m_otherBasePosition.height);
    base.height = m_heldBasePosition.height;
    return;
  }
  if (now - m_heldBaseTick > kBaseSteadyMs) {
    m_otherBasePosition = base;
    return;
  }
  Withhold(base);
}

// Quality control of an occupation.

rtkReceiverError CRtkBrand::StartQualityControl() {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  const std::lock_guard lock(m_qualityLock);
  CRtkParameterBlock block;
  // A board that gives no time or counts is told by the lookups below.
  std::ignore = GetMeasuredParameters(*m_technology, StatusKeys(), block);
  CGpsTime time;
  if (const rtkReceiverError error = block.LookupGpsTime(Key::GpsTime, time); error != rtkReceiverError::Ok) {
    return error;
  }
  m_qualityControl.StartSession(time);
  if (const rtkReceiverError error = block.LookupInt(Key::SatellitesUsed, m_qualityControl.m_minimumSatellites);
      error != rtkReceiverError::Ok) {
    return error;
  }
  for (const auto& [key, value] :
       {std::pair{Key::Hdop, &CQualityControl::m_hdop}, std::pair{Key::Vdop, &CQualityControl::m_vdop},
        std::pair{Key::Pdop, &CQualityControl::m_pdop}}) {
    if (const rtkReceiverError error = block.LookupDouble(key, m_qualityControl.*value);
        error != rtkReceiverError::Ok) {
      return error;
    }
  }
  std::ignore = ReadVariance(block, m_qualityControl.m_rmsMillicycles);
  m_qualityControl.m_epochCount = 0;
  return rtkReceiverError::Ok;
}

void CRtkBrand::StopQualityControl() {
  const std::lock_guard lock(m_qualityLock);
  m_qualityControl.StopSession();
}

bool CRtkBrand::IsQualityControlStarted() const {
  const std::lock_guard lock(m_qualityLock);
  return m_qualityControl.SessionStarted();
}

rtkReceiverError CRtkBrand::UpdateQualityControl() {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  CRtkParameterBlock block;
  if (const rtkReceiverError error = GetMeasuredParameters(*m_technology, StatusKeys(), block);
      error != rtkReceiverError::Ok) {
    return error;
  }
  const std::lock_guard lock(m_qualityLock);
  return UpdateQualityControlFromBlock(block);
}

// While the receiver's occupation timer runs, the occupation lasts from the first solution that counts; otherwise
// from the start of the session, by the board's time.
int CRtkBrand::ElapsedOccupationSeconds(const CQualityControl& quality) const {
  if (IsCountingEpochs()) {
    if (IsWaitingForCountableEpoch()) return 0;
    const std::uint32_t counted = framework::GetTickCountNoWrap() - GetEpochCountingTick();
    return std::max(1, static_cast<int>(counted / 1000));
  }
  const double elapsed = (quality.m_stopWeek - quality.m_startWeek) * kWeekSeconds + std::trunc(quality.m_stopSeconds) -
                         std::trunc(quality.m_startSeconds);
  return std::max(1, static_cast<int>(elapsed));
}

// The caller holds m_qualityLock.
rtkReceiverError CRtkBrand::UpdateQualityControlFromBlock(const CRtkParameterBlock& block) {
  CGpsTime time;
  int satellites = 0;
  double hdop = kUnset;
  double vdop = kUnset;
  double pdop = kUnset;
  if (block.LookupGpsTime(Key::GpsTime, time) != rtkReceiverError::Ok ||
      !Read(block, Key::SatellitesUsed, satellites) || !Read(block, Key::Hdop, hdop) || !Read(block, Key::Vdop, vdop) ||
      !Read(block, Key::Pdop, pdop)) {
    return rtkReceiverError::Failed;
  }
  CQualityControl& quality = m_qualityControl;
  if (quality.SessionStarted()) {
    quality.m_stopWeek = time.GetWeek();
    quality.m_stopSeconds = time.GetSeconds();
    quality.m_minimumSatellites = std::min(quality.m_minimumSatellites, satellites);
    quality.m_epochCount = ElapsedOccupationSeconds(quality);
  } else {
    quality.m_startWeek = quality.m_stopWeek = time.GetWeek();
    quality.m_startSeconds = quality.m_stopSeconds = time.GetSeconds();
    quality.m_minimumSatellites = satellites;
    quality.m_hdop = hdop;
    quality.m_vdop = vdop;
    quality.m_pdop = pdop;
    quality.m_epochCount = 0;
  }
  std::ignore = ReadVariance(block, quality.m_rmsMillicycles);
  return rtkReceiverError::Ok;
}

// The dialogue with a data modem behind the receiver, through the board's pass-through.

rtkReceiverError CRtkBrand::ModemTransfer(const std::uint8_t* data, int count, std::uint8_t* buffer,
                                          std::uint32_t& size, std::chrono::milliseconds limit) {
  return TransferAtPort(GetModemPort(), QByteArrayView(data, count), buffer, size, limit,
                        AnswersInFramedPackets(GetCurrentModemType()));
}

rtkReceiverError CRtkBrand::TransferAtPort(int port, QByteArrayView data, std::uint8_t* buffer, std::uint32_t& size,
                                           std::chrono::milliseconds limit, bool framed) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  m_technology->SetModemPort(port);
  m_technology->FlushModemData();
  if (const rtkReceiverError error = m_technology->WriteModemData(reinterpret_cast<const std::uint8_t*>(data.data()),
                                                                  static_cast<int>(data.size()));
      error != rtkReceiverError::Ok) {
    return error;
  }
  if (limit == 0ms) {
    size = 0;
    return rtkReceiverError::Ok;
  }
  if (framed) return ReadFramedModemReply(*m_technology, buffer, size, limit);
  m_technology->SetModemReadTimeout(static_cast<std::uint32_t>(limit.count()));
  std::uint32_t read = 0;
  const rtkReceiverError error = m_technology->ReadModemData(buffer, size, read);
  size = read;
  return error;
}

bool CRtkBrand::CanReadRadioBattery() const {
  return m_technology && GetDataModem() && m_identified && PortIsOpen() &&
         m_technology->HasFeature(TechnologyFeature::RadioBattery) &&
         !m_technology->GetStatusFlag(TechnologyStatus::PassThroughOpen) && GetUserAssignedName() != kTemporaryName;
}

rtkReceiverError CRtkBrand::UpdateRadioBatteryVoltage(bool force) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (!CanReadRadioBattery()) return rtkReceiverError::Failed;
  if (force) m_radioBatteryTick = 0;
  const std::uint32_t now = framework::GetTickCountNoWrap();
  if (m_radioBatteryTick != 0 && now - m_radioBatteryTick < kRadioBatteryPeriod) return rtkReceiverError::Ok;
  // A set-up under way has the board's modem port; the reading waits for the next time.
  const std::unique_lock setUp(m_brandLock, std::try_to_lock);
  if (!setUp) return rtkReceiverError::Failed;
  // The radio is reached at its own port of the board, without taking the place of the receiver's data modem, which
  // the screens and the links go on using meanwhile.
  int port = GetModemPort();
  int baudRate = GetModemBaudRate();
  int parity = GetModemParity();
  std::ignore = m_technology->GetModemPortSettings(COrvalisSeacliffInternalModem::kType, port, baudRate, parity);
  COrvalisSeacliffInternalModem radio(this);
  double volts = kUnset;
  const rtkReceiverError read = radio.ReadSupplyVoltage(port, volts);
  m_technology->SetModemPort(GetModemPort());
  if (read != rtkReceiverError::Ok) return read;
  if (volts == kUnset) return rtkReceiverError::Ok;
  m_radioBatteryTick = now != 0 ? now : 1;
  m_radioBatteryVolts = volts;
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::WriteModemText(const QString& command) {
  const QByteArray bytes = command.left(kModemCommandLimit).toLatin1();
  return m_technology->WriteModemData(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<int>(bytes.size()));
}

bool CRtkBrand::AppendModemBytes(QString& reply) {
  platform::Clock::Sleep(1ms);
  std::array<std::uint8_t, kModemReadSize> buffer{};
  std::uint32_t count = 0;
  m_technology->SetModemReadTimeout(1);
  std::ignore = m_technology->ReadModemData(buffer.data(), static_cast<std::uint32_t>(buffer.size()), count);
  if (count == 0) return false;
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(buffer.data()), count);
  reply += text;
  return true;
}

rtkReceiverError CRtkBrand::ModemCommand(const QString& command, QString& reply, const QStringList& expected,
                                         std::chrono::milliseconds limit) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  m_technology->FlushModemData();
  if (const rtkReceiverError error = WriteModemText(command); error != rtkReceiverError::Ok) return error;
  if (limit == 0ms) return rtkReceiverError::Ok;
  const platform::Deadline deadline(limit);
  while (!deadline.HasPassed()) {
    if (!AppendModemBytes(reply)) continue;
    if (std::ranges::any_of(expected, [&](const QString& text) { return reply.contains(text); })) {
      return rtkReceiverError::Ok;
    }
  }
  return rtkReceiverError::ModemReplyNotRecognised;
}

rtkReceiverError CRtkBrand::WaitForModemReply(const QString& command, QString& reply) {
  const std::lock_guard lock(m_brandLock);
  reply.clear();
  if (!m_technology) return rtkReceiverError::NoReceiver;
  m_technology->SetModemPort(GetModemPort());
  if (const rtkReceiverError error = m_technology->StartModemPassThrough(); error != rtkReceiverError::Ok) return error;
  // Afterwards the board takes the modem's data again: a caster's stream, once it has begun, goes to the board.
  const auto passBack = qScopeGuard([this] { std::ignore = m_technology->StopModemPassThrough(); });
  m_technology->FlushModemData();
  if (!command.isEmpty()) {
    if (const rtkReceiverError error = WriteModemText(command); error != rtkReceiverError::Ok) return error;
  }
  const bool toCaster = command.startsWith(kCasterRequest);
  const platform::Deadline deadline(kModemReplyLimit);
  // Set while a version 1 caster's header lines may still follow its status line.
  std::optional<platform::Deadline> lateHead;
  while (!deadline.HasPassed()) {
    if (!AppendModemBytes(reply)) {
      if (lateHead && lateHead->HasPassed()) return rtkReceiverError::Ok;
      continue;
    }
    lateHead.reset();
    // A caster's refusal carries none of the modem's words, and is complete with its status line.
    const CasterReply caster = ReadCasterReply(reply.toLatin1());
    if (caster.answer == CasterAnswer::LoginRefused || caster.answer == CasterAnswer::UnknownMountPoint)
      return rtkReceiverError::Ok;
    if (CheckModemReply(reply) != rtkReceiverError::Ok || ParseModemReply(command, reply)) continue;
    // A caster's status line alone tells neither what its answer is nor how its body comes: its head is waited for
    // to its end, where a version 2 caster whose head came in pieces was taken for no caster at its first line.
    if (toCaster && caster.answer == CasterAnswer::Incomplete) continue;
    // Header lines that come behind the status line are read here, where they went on to the board as corrections.
    if (toCaster && caster.headersMayFollow) {
      lateHead.emplace(kLateCasterHeadLimit);
      continue;
    }
    return rtkReceiverError::Ok;
  }
  if (lateHead) return rtkReceiverError::Ok;
  return reply.isEmpty() ? rtkReceiverError::NoModemAnswer : rtkReceiverError::ModemReplyNotRecognised;
}

rtkReceiverError CRtkBrand::ModemCommandLine(const QString& command, QString& reply, std::chrono::milliseconds limit) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  m_technology->FlushModemData();
  if (const rtkReceiverError error = WriteModemText(command); error != rtkReceiverError::Ok) return error;
  return limit == 0ms ? rtkReceiverError::Ok : ReadModemLine(reply, command, limit);
}

rtkReceiverError CRtkBrand::ReadModemLine(QString& reply, const QString& command, std::chrono::milliseconds limit) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  const auto trimLineEnds = [](QString text, bool trailing) {
    while (!text.isEmpty() && (text.front() == '\r' || text.front() == '\n')) text.remove(0, 1);
    while (trailing && !text.isEmpty() && (text.back() == '\r' || text.back() == '\n')) text.chop(1);
    return text;
  };
  const QString echo = trimLineEnds(command, true);
  if (limit == 0ms) return rtkReceiverError::Ok;
  const platform::Deadline deadline(limit);
  while (!deadline.HasPassed()) {
    if (!AppendModemBytes(reply)) continue;
    reply = trimLineEnds(reply, false);
    if (!reply.contains('\r')) continue;
    if ((!echo.isEmpty() && reply.contains(echo)) || reply.contains("+++") || reply == "\r" || reply == "\n") {
      reply.clear();
      continue;
    }
    if (CheckModemReply(reply) != rtkReceiverError::Ok) continue;
    return rtkReceiverError::Ok;
  }
  return rtkReceiverError::NoModemAnswer;
}

// Further operations.

void CRtkBrand::ResetRtcmDatumData() {
  // Taken only to empty them, so that nothing counts as new; taking cannot fail.
  std::ignore = TakeRTCMDatumParameters();
  std::ignore = TakeRTCMDatumResGrid();  // taken only to empty it, as the parameters
  if (m_technology) m_technology->ResetCachedData();
}

rtkReceiverError CRtkBrand::WaitUntilIdle() {
  const platform::Deadline deadline(kIdleLimit);
  while (IsWorkerRunning()) {
    if (deadline.HasPassed()) return rtkReceiverError::NoIdentity;
    platform::Clock::Sleep(kIdlePoll);
  }
  return rtkReceiverError::Ok;
}

}  // namespace rtk

#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "corvane/coordsys/calibration/calibration_point.h"
#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/projection_transformer.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/core/location.h"
#include "corvane/namespace.h"
#include "rtk/records/output_data.h"

namespace corvane {

/// One sample of the instrument or the receiver, or a pair of both taken at one moment. Metres, radians and
/// millisecond ticks.
struct CGPSAssistTrackingPoint {
  CGPSAssistTrackingPoint() = default;
  CGPSAssistTrackingPoint(const QString& name, double latitude, double longitude, double height, double north,
                          double east, double elevation, bool useH, bool useV, int number)
      : m_pointNumber(number), m_calibration(name, latitude, longitude, height, north, east, elevation, useH, useV) {}

  [[nodiscard]] double North() const { return m_calibration.northing; }
  [[nodiscard]] double East() const { return m_calibration.easting; }
  [[nodiscard]] double Elevation() const { return m_calibration.elevation; }

  double TransNorth = platform::kUnset;
  double TransEast = platform::kUnset;
  double TransElev = platform::kUnset;
  double TransNorthDiff = platform::kUnset;
  double TransEastDiff = platform::kUnset;
  double TransElevDiff = platform::kUnset;
  bool InSync = false;
  int m_pointNumber = -1;
  bool UseAsControl = false;
  int GPSFix = 0;
  std::uint32_t GPSTime = 0;
  std::uint32_t InstTime = 0;
  double m_rotation = platform::kUnset;
  double m_residualMagnitude = platform::kUnset;
  CCalibrationPoint m_calibration;
};

/// What the assist indicator of a robotic screen shows.
enum class AssistStatus { NotAsked = -1, NoGnssSurvey = 0, NoReceiver = 1, Collecting = 2, Ready = 3 };

struct AssistState {
  AssistStatus code = AssistStatus::NotAsked;
  QString text;
  bool ready = false;
};

/// The live values of the assist status screen; all but the position are kStatusValueUnset while the fit is not
/// ready. Radians and metres; the readings are horizontal circle readings.
struct AssistStatusValues {
  static constexpr double kUnsetValue = -9.99e7;

  double latitude = kUnsetValue;
  double longitude = kUnsetValue;
  double north = kUnsetValue;
  double east = kUnsetValue;
  double readingByProjection = kUnsetValue;
  double meanRotation = kUnsetValue;
  double readingByRotation = kUnsetValue;
};

/// Where a turn toward the receiver points the instrument, and whether its search window is narrowed.
struct AssistTurn {
  double horizontalAngle = 0;
  double zenith = 0;
  bool narrowSearchWindow = false;
};

/// Pairs the positions of a robotic instrument's prism with those of a GNSS receiver on the same pole, fits a
/// projection from the receiver's positions onto the instrument's grid, and tells whether the two sensors still
/// agree. When the job's own calibration is in force, that converts instead and nothing is collected. One for the
/// program, reached through GetGpsAssist(). UI thread only.
class GpsAssistEngine {
 public:
  /// Prunes each list to this many entries.
  static constexpr int kMostEntries = 100;
  /// A pair from this many satellites is vertical control.
  static constexpr int kVerticalSatellites = 5;

  GpsAssistEngine();
  virtual ~GpsAssistEngine();
  GpsAssistEngine(const GpsAssistEngine&) = delete;
  GpsAssistEngine& operator=(const GpsAssistEngine&) = delete;

  /// 0, or -1 when no position could be read, no pair exists yet or the newest pair is out of sync.
  int AddGpsAssistPointPair(double north, double east, double elevation, std::uint32_t instrumentTick, bool isShot);
  /// The disagreement counter; 100 when the instrument has no auto-lock.
  int CountGpsAssistChanges();
  bool ResetGpsAssist();
  void ReleaseProjectionObjects();
  [[nodiscard]] bool UpdateProjection();
  [[nodiscard]] CGPSAssistTrackingPoint TransformToGrid(CGPSAssistTrackingPoint point);
  [[nodiscard]] virtual bool RefreshGnssPosition();
  [[nodiscard]] bool WaitForNewGnssPosition();
  void WaitForGnssPositions(int count);
  double ComputeMeanRotation();

  // Using what the engine learned (gps_assist_status.cpp).
  /// Whether the named instrument, or the active one, can be turned by the assist; says so when not and asked to.
  [[nodiscard]] static bool IsInstrumentSupported(const QString& instrumentName, bool showMessage);
  AssistState GetAssistStatus();
  [[nodiscard]] AssistStatusValues GetAssistStatusValues();
  /// Turns the instrument toward the receiver, falling back on the given zenith when the height cannot be trusted,
  /// and lets `searchTarget` find the prism there.
  void TurnToGnssPosition(double fallbackZenith, const std::function<void()>& searchTarget);
  /// The turn from the station toward a grid position, with the setup's backsight.
  [[nodiscard]] AssistTurn ComputeTurn(const CLocation& station, const CLocation& target, double fallbackZenith) const;

  /// The local plane offsets of a position from the origin, which the first call sets.
  void LocalPlaneOffset(double latitude, double longitude, double north, double east, double& eastOffset,
                        double& northOffset);
  [[nodiscard]] double PairRotation(double eastOffset, double northOffset, double north, double east) const;

  [[nodiscard]] const std::vector<CGPSAssistTrackingPoint>& GetPairs() const { return m_pairs; }
  [[nodiscard]] const std::vector<CGPSAssistTrackingPoint>& GetGnssSamples() const { return m_gnssSamples; }
  [[nodiscard]] const std::vector<CGPSAssistTrackingPoint>& GetInstrumentSamples() const { return m_instrumentSamples; }
  [[nodiscard]] int GetAcceptedPairCount() const { return m_acceptedPairs; }
  [[nodiscard]] int GetGoodPairCount() const { return m_goodPairs; }
  [[nodiscard]] int GetChangeCount() const { return m_changes; }
  void SetChangeCount(int changes) { m_changes = changes; }
  [[nodiscard]] bool IsSolved() const { return m_solved; }
  [[nodiscard]] bool IsReady() const { return m_ready; }
  [[nodiscard]] bool IsVerticalForced() const { return m_verticalForced; }
  [[nodiscard]] double GetMeanRotation() const { return m_meanRotation; }
  [[nodiscard]] std::uint32_t GetLastGnssTick() const { return m_lastGnssTick; }
  [[nodiscard]] const CRtkPositionOutputData& GetPosition() const { return m_position; }
  [[nodiscard]] bool GetSearchWindow() const { return m_searchWindow; }
  void SetSearchWindow(bool on) { m_searchWindow = on; }
  [[nodiscard]] int GetStatusCode() const { return m_statusCode; }
  void SetStatusCode(int code) { m_statusCode = code; }
  [[nodiscard]] const QString& GetStatusText() const { return m_statusText; }
  void SetStatusText(const QString& text) { m_statusText = text; }

 protected:
  /// Whether the job's own calibration converts GNSS positions.
  [[nodiscard]] virtual bool IsJobCalibrationInForce() const;
  [[nodiscard]] virtual bool IsInstrumentAutoLocked() const;
  [[nodiscard]] virtual bool IsGnssSurveyActive() const;
  [[nodiscard]] virtual bool IsReceiverOpen() const;
  /// The position that RefreshGnssPosition() holds.
  CRtkPositionOutputData m_position;

 private:
  struct Baseline {
    double differences[3] = {};
    double converted[3] = {};
    double instrument[3] = {};
  };

  [[nodiscard]] bool AddGnssSample(bool isShot);
  [[nodiscard]] bool MakeControlPair(bool isShot);
  [[nodiscard]] bool ChooseInstrumentPosition(const CGPSAssistTrackingPoint& gnss, bool isShot,
                                              CGPSAssistTrackingPoint& instrument) const;
  [[nodiscard]] bool IsStationary(const CGPSAssistTrackingPoint& candidate) const;
  [[nodiscard]] int SolveProjection();
  [[nodiscard]] bool FillCalibrationPoints();
  [[nodiscard]] bool EnsureVerticalControl(int verticalCount);
  [[nodiscard]] bool ApplyProjection();
  [[nodiscard]] bool CheckNewestPair();
  void CompareWithInstrument(CGPSAssistTrackingPoint& pair);
  int PruneLists();
  [[nodiscard]] static Baseline BaselineOf(const CGPSAssistTrackingPoint& pair);
  [[nodiscard]] bool ReadGnssPosition();

  std::vector<CGPSAssistTrackingPoint> m_pairs;
  std::vector<CGPSAssistTrackingPoint> m_gnssSamples;
  std::vector<CGPSAssistTrackingPoint> m_instrumentSamples;
  int m_acceptedPairs = 0;
  int m_goodPairs = 0;
  int m_changes = 0;
  Baseline m_baseline;
  bool m_solved = false;
  bool m_ready = false;
  bool m_verticalForced = false;
  bool m_searchWindow = false;
  double m_originLatitude = platform::kUnset;
  double m_originLongitude = platform::kUnset;
  double m_originNorth = platform::kUnset;
  double m_originEast = platform::kUnset;
  std::uint32_t m_lastGnssTick = 0;
  double m_meanRotation = platform::kUnset;
  int m_statusCode = -1;
  QString m_statusText;

  CMorwickProjectionRecord m_record;
  CProjectionTransformer m_transformer;
  CHvnLocalizer m_localizer;
};

/// The program's engine, built with the program-wide globals and destroyed with them.
[[nodiscard]] GpsAssistEngine& GetGpsAssist();

}  // namespace corvane

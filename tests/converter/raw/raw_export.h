#pragma once

#include <QString>
#include <QStringList>

#include "support/converter/exchange_job.h"

namespace converter::test {

/// What the RAW writer made of a job: its result, its messages, and the file's lines without their CR LF ends.
struct RawExport {
  bool written = false;
  QStringList messages;
  QString path;
  bool fileLeft = false;
  QByteArray bytes;
  QStringList lines;

  /// The lines after the JB, MO and version lines.
  [[nodiscard]] QStringList RecordLines() const { return lines.mid(3); }
};

/// Loads the saved job and writes it to "<job>.raw" beside it, as the conversion does.
void ExportRaw(const ExchangeJob& job, RawExport& exported, bool featureRecords = false);

/// The stakeout by the observation `staked` of the design point N 5010, E 1000, EL 100.1, with the current deltas
/// N 0.01, E -0.02 and EL 0.005.
[[nodiscard]] CSurveyFileRecordStakeoutPoint StakedDesignPoint(const CDbId& staked);

}  // namespace converter::test

namespace converter::test {

/// A job in metres with a scale-only coordinate system, the keyed-in points 1 (N 5000, E 1000, EL 100) and 2 (100 m
/// north, 1 m higher), a setup on 1 backsighting 2 with an instrument height of 1.6 m, and a rod of 1.5 m.
struct StationJob {
  /// One reading of a set: its face and sight, and the readings in radians and metres.
  struct SetReading {
    RepetitionShotType shot;
    double circle;
    double zenith;
    double distance;
  };
  /// The readings to the rod as a set that counts the values of `used`.
  CDbId AddSet(RepetitionFlags used, std::initializer_list<SetReading> readings);

  ExchangeJob job;
  CSurveyFileRecordUnits& units = job.AddUnits();
  CSurveyFileRecordProjection& projection = job.AddProjection();
  JobPoint one = job.AddKeyinPoint("1", 5000, 1000, 100);
  JobPoint two = job.AddKeyinPoint("2", 5100, 1000, 101);
  CSurveyFileRecordConventionalInstrument& instrument = job.AddInstrument();
  CSurveyFileRecordStationSetup& setup = job.AddSetup(one, two, instrument);
  CSurveyFileRecordConventionalTarget& rod = job.AddTarget(1.5);
};

}  // namespace converter::test

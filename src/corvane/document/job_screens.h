#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "corvane/document/existing_points.h"
#include "corvane/document/new_job_options.h"
#include "corvane/jobdata/feature_code_info.h"
#include "jobfile/survey_file_reader.h"
#include "platform/resource_ids.h"

namespace corvane {

class CCompoundSmartDescCtrl;
class CKdlAttributeBuffer;
class CKdlData;
class CNewCogoPoint;
class CNewGpsPoint;
class CNewLevelShotPoint;
class CNewStakeoutPoint;
class CNewTrssPoint;
class CPolyRecord;
class CRoadRecord;
class CSelection;
class JobFeatures;
struct CKdlFeatureDefinition;

/// The window that shows how far a long operation on the job has come, for as long as it lives. This base shows
/// nothing.
class JobProgressDisplay {
 public:
  virtual ~JobProgressDisplay() = default;

  virtual void SetStatusText(const QString& /*text*/) {}
  virtual void SetTotals(const RecordCounts& /*records*/, std::int64_t /*bytes*/) {}
  /// False once the surveyor has cancelled.
  [[nodiscard]] virtual bool SetDone(const RecordCounts& /*records*/, std::int64_t /*bytes*/) { return true; }
};

/// What the job document needs of the program's screens. The frame implements it; without a frame nothing is chosen.
class JobScreens {
 public:
  /// The title of a list of road problems where no report of its own shows them.
  static constexpr TextId kRoadNotBuiltTitle{7562};

  virtual ~JobScreens() = default;

  /// Sets the document's units as the surveyor chose them. Nothing when the wizard is cancelled.
  [[nodiscard]] virtual std::optional<NewJobOptions> AskForNewJob() { return std::nullopt; }
  /// Where a job is to be saved; the surveyor has agreed to replace a file that is there.
  [[nodiscard]] virtual std::optional<QString> AskForJobPath(const QString& /*proposal*/) { return std::nullopt; }
  [[nodiscard]] virtual std::optional<QString> PickPointName(int /*filter*/) { return std::nullopt; }
  [[nodiscard]] virtual CPolyRecord* PickLine(int /*filter*/) { return nullptr; }
  /// One of the roads of the selection; null when none was chosen.
  [[nodiscard]] virtual CRoadRecord* PickRoad(CSelection& /*roads*/) { return nullptr; }
  /// Shows the rows that the builder's prompts name, and writes the answers into it. False when cancelled.
  [[nodiscard]] virtual bool AskForShotDetails(CNewTrssPoint& /*point*/, TextId /*title*/) { return false; }
  /// The same for a computed point; an empty title keeps the prompt's own.
  [[nodiscard]] virtual bool AskForPointDetails(CNewCogoPoint& /*point*/, const QString& /*title*/) { return false; }
  /// The same for a staked point.
  [[nodiscard]] virtual bool AskForStakeDetails(CNewStakeoutPoint& /*point*/) { return false; }
  /// The same for a point measured with GNSS, under the title.
  [[nodiscard]] virtual bool AskForGnssPointDetails(CNewGpsPoint& /*point*/, const QString& /*title*/) { return false; }
  /// The point prompt with its name row alone, under the title: the name typed, or nothing when cancelled.
  [[nodiscard]] virtual std::optional<QString> AskForPointName(const QString& /*proposal*/, const QString& /*title*/) {
    return std::nullopt;
  }
  /// As AskForShotDetails, for a levelled point, whose name may close the level loop.
  [[nodiscard]] virtual bool AskForLevelShotDetails(CNewLevelShotPoint& /*point*/, TextId /*title*/) { return false; }
  /// What to do with a point that an import brings under a name that the job has. Without a frame: cancel.
  [[nodiscard]] virtual ExistingPointReply AskAboutExistingPoint(const CPointRecord& /*existing*/,
                                                                 const ImportedPoint& /*imported*/,
                                                                 bool /*isReferenced*/,
                                                                 const QString& /*proposedName*/) {
    return {};
  }
  /// A list of lines under a title, such as the summary of an import.
  virtual void ShowResults(TextId /*title*/, const QStringList& /*lines*/) {}
  /// The problems that kept a road from being read or built, a line each.
  virtual void ShowRoadProblems(const QStringList& lines) { ShowResults(kRoadNotBuiltTitle, lines); }
  /// The attribute screen for one code of a point: `codeText` is what the values are entered for, `pointName` the
  /// point's; `values` holds what the surveyor accepted. False when cancelled.
  [[nodiscard]] virtual bool EditFeatureAttributes(const QString& /*codeText*/, const QString& /*pointName*/,
                                                   const CKdlData& /*library*/, bool /*noDefaults*/,
                                                   CKdlAttributeBuffer& /*values*/,
                                                   const CKdlFeatureDefinition& /*definition*/) {
    return false;
  }
  /// The screen's description row takes the codes that a point is to be stored with, and their values, as when the
  /// point prompt hands them back.
  virtual void GiveCodesToDescriptionRow(CCompoundSmartDescCtrl& /*row*/, const KdlFeatureCodeInfoList& /*codes*/) {}
  /// The feature-code picker over the library of the features, which it leaves the code it picked as their pending
  /// code. False when cancelled.
  [[nodiscard]] virtual bool PickFeatureCode(JobFeatures& /*features*/) { return false; }
  virtual void RunBackup() {}
  /// Whether a geoid grid that is given on the local datum is to be used as a global one.
  [[nodiscard]] virtual bool AskToUseLocalGeoidGlobally() { return false; }
  /// Starts on a known point, proposing the next free name for it.
  virtual void RunStationSetupWizard() {}
  /// Stores the job's coordinate system in the coordinate-system database, with the surveyor's names and consent. True
  /// once the job uses the stored record.
  [[nodiscard]] virtual bool SaveJobCoordinateSystem() { return false; }

  /// The document has been left without a job: offer the choice of one soon, unless that is being offered now.
  virtual void RequestJobChoice() {}
  /// Activates the receiver, instrument or level of the operating mode.
  virtual void OnJobCreated() {}
  /// Another job, or the same under another name: refresh the title, the recent jobs, devices, maps and timers.
  virtual void OnJobChanged() {}

  [[nodiscard]] virtual std::unique_ptr<JobProgressDisplay> OpenLoadingProgress(const QString& /*path*/,
                                                                                const QString& /*caption*/) {
    return std::make_unique<JobProgressDisplay>();
  }
  /// A plain bar with a Cancel button: the frame gives a CancellableJobProgress.
  [[nodiscard]] virtual std::unique_ptr<JobProgressDisplay> OpenCancellableProgress(int /*recordCount*/) {
    return std::make_unique<JobProgressDisplay>();
  }
};

}  // namespace corvane

#pragma once

#include "corvane/jobdata/feature_code_info.h"
#include "corvane/settings/globals_groups.h"
#include "instruments/shot_data.h"
#include "jobfile/db_id.h"

namespace corvane {

class CKdlData;

/// What the routines remember for the surveyor from one run to the next, and what they hand to one another within a
/// job. Routines read and change the members directly, on the UI thread.
class CGlobals {
 public:
  /// Writes every stored value to the profile, or reads those that the profile holds.
  void LoadSave(bool save);
  void Load() { LoadSave(false); }
  void Save() { LoadSave(true); }

  /// Forgets what belonged to the last job, then reads the stored values again.
  void ResetForNewJob();

  /// The entry of the open linework's code information for `code`, ignoring case; null when it has none.
  [[nodiscard]] CFeatureCodeInfoItem* FindFeatureCodeInfo(const QString& code);
  /// Takes in a code as it is stored: its entry follows the record and location, and leaves the list when the
  /// linework command that comes with it ends the line, as the job's library reads its commands.
  void UpdateFeatureCodeInfo(const CKdlData* library, const CFeatureCodeInfoItem& info);
  void UpdateFeatureCodeInfos(const CKdlData* library, const KdlFeatureCodeInfoList& infos);

  CodeValues m_codes;
  BluetoothValues m_bluetooth;
  HousekeepingValues m_housekeeping;
  ScreenValues m_screens;

  // For this run only.
  KdlFeatureCodeInfoList m_featureCodeInfos;  ///< Emptied for each job, whose records its entries name.
};

[[nodiscard]] CGlobals& GetGlobals();

}  // namespace corvane

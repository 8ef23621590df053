#pragma once

#include "corvane/settings/globals_groups.h"
#include "instruments/shot_data.h"
#include "jobfile/db_id.h"

namespace corvane {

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

  CodeValues m_codes;
  BluetoothValues m_bluetooth;
  HousekeepingValues m_housekeeping;
  ScreenValues m_screens;
};

[[nodiscard]] CGlobals& GetGlobals();

}  // namespace corvane

#pragma once

#include "corvane/namespace.h"
#include "corvane/setup/last_level_reading.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CurrentSetup;

/// The two faces of a trigonometric sight that disagree: their pointings side by side, reduced to a reading and a
/// horizontal distance, with the differences against the tolerances. Read again closes with Yes (6), Accept with No
/// (7), Cancel with Cancel.
class CLevTrigInput : public CDialogCE {
 public:
  CLevTrigInput(const CurrentSetup& setup, const LevelShotRecord& record, Window* owner = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  const CurrentSetup& m_setup;
  const LevelShotRecord& m_record;
};

/// At the second face of a trigonometric sight, whether its faces agree within the tolerances; when they do not the
/// surveyor decides. The faces are reduced with the setup's current target. 1 passed or accepted, 2 cancel, 6 read
/// again.
[[nodiscard]] int CheckLevelFaceAgreement(const CurrentSetup& setup, const LevelShotRecord& record);

}  // namespace corvane

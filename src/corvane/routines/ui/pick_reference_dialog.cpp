/*
 * Asks for a stakeout reference, either a point or a direction, and remembers the answer for the
 * next time the dialog opens. The constructor starts from the remembered mode and option,
 * DoDataExchange writes them back on saving, and GetStakeReference lets other code read them.
 */
#include "corvane/routines/ui/pick_reference_dialog.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "framework/run_memory.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2020};
constexpr ControlId kReference{1162};
constexpr ControlId kOption{3324};
constexpr TextId kAtOwnLocation{3383};
constexpr double kSamePlaceWithin = 0.001;

StakeReference& Remembered() {
  static framework::RunMemory<StakeReference> remembered;
  return *remembered;
}

// Two locations without a position count as the same place, but one with and one without do not.
// Only the distance in plan matters, so points one above the other share a place.
bool SharePlace(const CLocation& first, const CLocation& second) {
  if (!first.HasPosition() && !second.HasPosition()) return true;
  return first.HasPosition() && second.HasPosition() && first.HorizontalDistanceTo(second) <= kSamePlaceWithin;
}

}  // namespace

const StakeReference& GetStakeReference() {
  return Remembered();
}

// Point mode is restored only when the caller passes a name to start with; otherwise the dialog
// opens in direction mode.
CPickReferenceDlg::CPickReferenceDlg(const CCorvaneDoc& job, const QString& pointName, double direction,
                                     const CLocation& ownLocation, Window* owner)
    : CDialogCE(kLayout, owner),
      m_pointName(pointName),
      m_pointMode(Remembered().pointMode && !pointName.isEmpty()),
      m_direction(direction),
      m_option(Remembered().option),
      m_job(job),
      m_ownLocation(ownLocation) {
  ShowOkCancelButtons();
}

void CPickReferenceDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_CompoundTextValue(dx, kReference, m_referenceRow, m_pointName, m_direction, m_pointMode);
  DDX_Check(dx, kOption, m_option);
  if (!dx.IsSaving()) return;
  StakeReference& remembered = Remembered();
  if (m_pointMode) {
    const CPointRecord* point = m_job.GetPointDatabase().FindPointByName(m_pointName);
    // A reference at the point's own place would give no direction.
    if (point && SharePlace(point->GetGridLocation(), m_ownLocation)) {
      MessageBoxByIdType(kAtOwnLocation, MessageStyle::Error);
      dx.Fail();
    }
    remembered.pointName = m_pointName;
  } else {
    // Only the value of the chosen mode is replaced; the other keeps what was remembered before.
    remembered.direction = m_direction;
  }
  remembered.pointMode = m_pointMode;
  remembered.option = m_option;
}

}  // namespace corvane

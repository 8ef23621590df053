#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/curves/alignment_points.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CPolyRecord;
class JobHandle;

/// Asks how points are to be placed along an alignment: at its break points, at an interval of stations, or both, and
/// where the alignment's point of beginning is to lie, so that the whole set can be moved there. The choice of places
/// and interval is offered again for the rest of the program's run.
class CEditAlignmentPromptCreatePoints : public CDialogCE {
 public:
  /// `hasElevations`: the alignment has a profile, so the new point of beginning needs an elevation.
  CEditAlignmentPromptCreatePoints(QString startName, const CLocation& location, bool hasElevations,
                                   Window* parent = nullptr);

  [[nodiscard]] AlignmentPointChoice GetChoice() const { return m_choice; }
  [[nodiscard]] const CLocation& GetLocation() const { return m_location; }
  /// After OK: the builder of the first point, with its name, description and feature attributes, the point prompt
  /// answered where the settings ask for one.
  [[nodiscard]] CNewCogoPoint& GetPoint() { return m_point; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;
  /// A screen opened over this one may have stored points: the start name moves on past them.
  bool CanCloseAll(bool opening) override;

 private:
  /// False, after saying what is missing and with the focus on its row, when the choice cannot be carried out.
  [[nodiscard]] bool CheckChoice();
  /// False when the surveyor declines the point prompt.
  [[nodiscard]] bool PreparePoint();

  bool m_hasElevations;
  AlignmentPointChoice m_choice;
  QString m_startName;
  QString m_description;
  CLocation m_location;
  CNewCogoPoint m_point;
  CCompoundIntervalControl m_intervalRow;
  CCompoundStorePointNoOptionControl m_startNameRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  CCompoundLocationControl m_locationRow;
};

/// Stores points along the alignment as the surveyor chooses in the create-points prompt. Gives the number stored.
int CreateAlignmentPoints(const JobHandle& job, const CPolyRecord& alignment, Window* parent = nullptr);

}  // namespace corvane

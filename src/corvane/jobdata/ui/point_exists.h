#pragma once

#include <vector>

#include "corvane/jobdata/builders/new_record_data.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Asks what to do about a new point whose name is taken. The next free name is always offered.
class PointExistsDialog : public CDialogCE {
 public:
  /// Runs the dialog. None when the surveyor cancels.
  [[nodiscard]] ExistingPointAction Ask(const QString& takenName, const QString& freeName);

 protected:
  explicit PointExistsDialog(DialogId layout);

  void Offer(ExistingPointAction action, bool offered = true);
  void OnInitDialog() override;

  /// Overwrite here stores the new point in place of the existing one, under records of its own, rather than giving
  /// the existing point new coordinates.
  bool m_overwriteReplacesPoint = false;

 private:
  std::vector<ExistingPointAction> m_offered{ExistingPointAction::UseNewName};
  ExistingPointAction m_chosen = ExistingPointAction::None;
  QString m_takenName;
  QString m_freeName;
  bool m_otherDialogIsModal = false;

  /// Empty when the typed name's point may be overwritten.
  [[nodiscard]] QString WhyNotOverwritten() const;
};

/// For a point that is keyed in or computed, or measured where the routine asks nothing more. With
/// `overwriteReplacesPoint`, Overwrite stores the new point in place of the existing one rather than handing it the
/// existing point's records, and is not offered for a point that the job reads by its records.
class CPointExists : public PointExistsDialog {
 public:
  explicit CPointExists(bool offerOverwrite, bool overwriteReplacesPoint = false);
};

/// For a point measured with a total station or GNSS. With `keepExisting`, the shot can be kept beside the point as it
/// is, and as further allowed be averaged with it or have its differences noted.
class CTrssPointExists : public PointExistsDialog {
 public:
  CTrssPointExists(bool keepExisting, bool average, bool differenceNotes);
};

/// For a levelled point.
class CLevelPointExists : public PointExistsDialog {
 public:
  explicit CLevelPointExists(bool closeLoop);
};

}  // namespace corvane

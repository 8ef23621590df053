#pragma once

#include <QAction>

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/rows/switched_row.h"
#include "corvane/format/ui/point_name_fields.h"

// Rows for the names of points.
namespace corvane {

/// The picture at the start of a point row's edit.
class EditIcon {
 public:
  void Set(const QIcon& icon) { m_action.setIcon(icon); }
  void ShowIn(QLineEdit& edit);

 private:
  QAction m_action;
};

/// A point of the job. Exchange it with DDX_CompoundText.
class CCompoundExistingPointControlSmall : public CCompoundControl {
 public:
  CCompoundExistingPointControlSmall();

  void SetPointName(const QString& name) override;
  QString GetPointName() const override { return m_edit.GetWindowText(); }
  void SetIcon(const QIcon& icon) { m_icon.Set(icon); }
  /// With `asNewPoint` the name is that of a point to be stored, which `acceptExisting` lets be taken already.
  void SetNameValidation(bool asNewPoint, bool acceptExisting);
  void SetOfferGnssPoint(bool offer) { m_offerGnssPoint = offer; }
  void HideMapButton();

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeState(RowState& state) override;
  void PrepareMenu(Menu& menu) override;

  bool m_acceptEmpty = false;

 private:
  EditIcon m_icon;
  CCleverEditPointName m_edit;
  std::optional<TakenName> m_asNewPoint;
  bool m_mapButtonHidden = false;
};

/// The same, and it sends kMsgRowPointChosen a second after the surveyor has stopped typing.
class CCompoundExistingPointControl : public CCompoundExistingPointControlSmall {
 public:
  CCompoundExistingPointControl();
};

/// An empty name stands for no point.
class CCompoundNullOrExistingPointControl : public CCompoundExistingPointControl {
 public:
  CCompoundNullOrExistingPointControl() { m_acceptEmpty = true; }
};

/// The design point to stake, with the design point's icon and no menu. It sends kMsgRowPointChosen a second after the
/// surveyor has stopped typing, and at once when the edit loses the focus. Exchange it with DDX_CompoundTextIfGiven.
class CCompoundDesignPointControl : public CCompoundExistingPointControl {
 public:
  CCompoundDesignPointControl();

 protected:
  void OnEditKillFocus() override;
};

/// The name of a point that the surveyor may choose to store. It starts as the next free name, switched off, and posts
/// kMsgRowSwitched.
class CCompoundStorePointControl : public SwitchedRow {
 public:
  CCompoundStorePointControl();

  void SetPointName(const QString& name) override;
  QString GetPointName() const override { return GetDlgItemText(kRowEdit); }

  TakenName m_takenName = TakenName::OfferOverwrite;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeState(RowState&) override {}
  void PrepareMenu(Menu& menu) override;
  void OnSwitched() override;

 private:
  EditIcon m_icon;
};

/// Loading an empty name leaves the row its own.
void DDX_CompoundStorePoint(CDataExchange& dx, ControlId id, CCompoundStorePointControl& row, QString& name,
                            bool& store);

/// The name of a point that is about to be stored. Exchange it with DDX_CompoundText.
class CCompoundStorePointNoOptionControl : public CCompoundControl {
 public:
  explicit CCompoundStorePointNoOptionControl(const QString& name = {});

  void SetPointName(const QString& name) override;
  QString GetPointName() const override { return GetDlgItemText(kRowEdit); }
  /// After a point was stored: moves on to the next name that is free.
  void ProposeNextFreeName();

  TakenName m_takenName = TakenName::OfferOverwrite;
  /// With any of these, a taken name brings the question of the measuring routines in place of `m_takenName`.
  ExistingPointOptions m_existingPointOptions;
  /// The answer to that question at the last reading.
  ExistingPointAction m_action = ExistingPointAction::None;
  bool m_bShowMap = false;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeState(RowState&) override {}

 private:
  EditIcon m_icon;
};

/// The name of a point that is about to be measured. If it exists, the shot can be kept beside it or averaged with it.
class CCompoundForesightControl : public CCompoundStorePointNoOptionControl {
 public:
  explicit CCompoundForesightControl(const QString& name = {});
};

void DDX_CompoundTextMode(CDataExchange& dx, ControlId id, CCompoundStorePointNoOptionControl& row, QString& name,
                          ExistingPointAction& action);
/// The same for a routine that can also note the differences from an existing point.
void DDX_CompoundTextModePreset(CDataExchange& dx, ControlId id, CCompoundStorePointNoOptionControl& row, QString& name,
                                ExistingPointAction& action);

// A row fits whatever width it is given, so the narrow forms need no classes of their own.
using CCompoundExistingPointControlMid = CCompoundExistingPointControlSmall;
using CCompoundStorePointNoOptionControlShort = CCompoundStorePointNoOptionControl;
using CCompoundStorePointNoOptionControlShorter = CCompoundStorePointNoOptionControl;
using CCompoundForesightControlShort = CCompoundForesightControl;
using CCompoundForesightControlShorter = CCompoundForesightControl;

}  // namespace corvane

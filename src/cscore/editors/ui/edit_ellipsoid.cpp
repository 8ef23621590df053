#include "cscore/editors/ui/edit_ellipsoid.h"

#include <array>
#include <utility>

#include "cscore/document/app_manager.h"
#include "cscore/entries/record_array.h"
#include "cscore/entries/record_entry.h"
#include "cscore/records/ellipsoid_record.h"
#include "cscore/records/range_result.h"
#include "cscore/ui/field_exchange.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/text/numbers.h"

namespace cscore {
namespace {

constexpr DialogId kLayout{1067};
constexpr ControlId kName{1041};
constexpr ControlId kExportName{1043};
constexpr ControlId kSemiMajorAxis{1045};
constexpr ControlId kSemiMinorAxis{1047};
constexpr ControlId kFlattening{1048};
constexpr ControlId kEccentricity{1051};
constexpr ControlId kNone{0};

constexpr TextId kReadOnlySuffix{224};
constexpr TextId kNameMissing{143};
constexpr TextId kNameTaken{168};
constexpr TextId kEccentricityOutOfRange{236};
constexpr TextId kFlatteningOutOfRange{237};
constexpr TextId kExportNameTip{301};
constexpr TextId kNameTip{302};

constexpr double kMaximumInverseFlattening = 100000.0;
constexpr double kMaximumEccentricity = 1.0;

constexpr std::array kEditable{kName, kExportName, kSemiMajorAxis, kSemiMinorAxis, kFlattening, kEccentricity};
constexpr std::array kAxisFields{kSemiMajorAxis, kSemiMinorAxis};
// The axes are typed in metres, so the bounds of a failed check are told in metres too.
constexpr std::array kAxisKinds{tValueKind::Plain, tValueKind::Plain};

/// A field's text as the surveyor's number: what it begins with, and 0 (a sphere) when it begins with none.
double LeadingValue(const QString& text) {
  const auto number = platform::ReadLeadingDouble(QStringView(text).trimmed());
  return number ? number->value : 0.0;
}

void Warn(TextId text) {
  framework::MessageBoxTextType(platform::LoadResource(text), framework::MessageStyle::Warning);
}

}  // namespace

CEditEllipsoid::CEditEllipsoid(const CVARNURecordArray& ellipsoids, CVARNURecord& entry, bool readOnly, Window* parent)
    : CDialogCEShared(kLayout, parent), m_Ellipsoids(ellipsoids), m_Entry(entry), m_ReadOnly(readOnly) {
  ShowOkCancelButtons();
  for (const ControlId field : {kSemiMajorAxis, kSemiMinorAxis, kFlattening, kEccentricity}) {
    OnChange(field, [this, field] { m_Pending = field; });
  }
  // A field is handled once the focus has settled elsewhere, so that a refusal's message box does not itself count
  // as leaving the field again.
  for (const ControlId field : {kFlattening, kEccentricity}) {
    OnNotify(field, Notification::KillFocus, [this, field] { Defer([this, field] { OnDerivedFieldLeft(field); }); });
  }
  for (const ControlId axis : kAxisFields) {
    OnNotify(axis, Notification::KillFocus, [this, axis] { Defer([this, axis] { OnAxisLeft(axis); }); });
  }
}

void CEditEllipsoid::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Control(dx, kExportName, m_ExportNameEdit);
  AttachUnicodeEdit(dx, kName, m_NameEdit, &m_ExportNameEdit);
  ExchangeName(dx, kName, m_Name);
  ExchangeExportName(dx, kExportName, m_ExportName);
  ExchangeAxis(dx, kSemiMajorAxis, m_SemiMajorAxis, m_ShownSemiMajorAxis);
  ExchangeAxis(dx, kSemiMinorAxis, m_SemiMinorAxis, m_ShownSemiMinorAxis);
  if (dx.IsLoading()) {
    // The flattening and the eccentricity only show the axes; they are never read back.
    m_Shape = ShapeOfAxes(m_SemiMajorAxis, m_SemiMinorAxis);
    SetDlgItemText(kFlattening,
                   IsSet(m_Shape.m_InverseFlattening) ? FormatNumber(m_Shape.m_InverseFlattening) : QString());
    ExchangeReal(dx, kEccentricity, m_Shape.m_Eccentricity);
  }
  m_Pending = kNone;
}

void CEditEllipsoid::ExchangeAxis(framework::CDataExchange& dx, ControlId id, double& axis, QString& shown) {
  // An axis that a flattening or an eccentricity gave is shown rounded; unless the surveyor changes the text, it is
  // stored as it was worked out, not as shown.
  if (dx.IsSaving() && GetDlgItemText(id) == shown) return;
  ExchangeDistance(dx, id, axis, &GetAppManager().GetAxisConverter());
  shown = GetDlgItemText(id);
}

QString CEditEllipsoid::FormatNumber(double value) {
  auto& converter = GetAppManager().GetNumberConverter();
  const double held = converter.GetValue();
  (void)converter.SetValue(value);  // refuses only beyond 1e101, which no field takes in
  QString text = converter.ToWideText();
  (void)converter.SetValue(held);  // cannot refuse: it held this value before
  return text;
}

void CEditEllipsoid::OnInitDialog() {
  const auto& manager = GetAppManager();
  m_Name = m_Entry.GetDisplayName();
  m_ExportName = m_Entry.GetExportName();
  if (const auto* record = dynamic_cast<const tEllipsoidRecord*>(m_Entry.GetDatabaseRecord())) {
    m_SemiMajorAxis = record->GetSemiMajorAxis();
    m_SemiMinorAxis = record->GetSemiMinorAxis();
  }
  CDialogCEShared::OnInitDialog();
  if (const auto& font = manager.GetDisplayFont()) {
    for (QWidget* child : Widget().findChildren<QWidget*>()) child->setFont(*font);
  }
  if (const auto& font = manager.GetAsciiFont()) m_ExportNameEdit.setFont(*font);
  if (m_ReadOnly) {
    for (const ControlId field : kEditable) EnableDlgItem(field, false);
    SetWindowText(GetWindowText() + platform::LoadResource(kReadOnlySuffix));
  }
  m_NameEdit.setToolTip(platform::LoadResource(kNameTip));
  m_ExportNameEdit.setToolTip(platform::LoadResource(kExportNameTip));
}

bool CEditEllipsoid::HasFocus(ControlId field) const {
  const Window* control = GetDlgItem(field);
  return control && control->Contains(Window::GetFocus());
}

void CEditEllipsoid::OnDerivedFieldLeft(ControlId field) {
  if (m_Pending == field && !HasFocus(field)) (void)ApplyPendingEntry();
}

void CEditEllipsoid::OnAxisLeft(ControlId axis) {
  if (m_Pending == kNone || HasFocus(axis)) return;
  m_Pending = kNone;
  if (UpdateData(true)) Refresh();
}

bool CEditEllipsoid::ApplyPendingEntry() {
  // Taken first: a refusal's message box takes the focus, and that must not apply the entry a second time.
  const ControlId pending = std::exchange(m_Pending, kNone);
  if (pending == kFlattening) ApplyFlatteningEntry();
  if (pending == kEccentricity) ApplyEccentricityEntry();
  return pending == kFlattening || pending == kEccentricity;
}

void CEditEllipsoid::ApplyFlatteningEntry() {
  const double inverseFlattening = LeadingValue(GetDlgItemText(kFlattening));
  if (inverseFlattening < 0.0 || inverseFlattening > kMaximumInverseFlattening) {
    RefuseEntry(kFlattening, kFlatteningOutOfRange);
    return;
  }
  m_SemiMinorAxis = SemiMinorAxisOfFlattening(m_SemiMajorAxis, inverseFlattening);
  Refresh();
}

void CEditEllipsoid::ApplyEccentricityEntry() {
  const double eccentricity = LeadingValue(GetDlgItemText(kEccentricity));
  if (eccentricity < 0.0 || eccentricity > kMaximumEccentricity) {
    RefuseEntry(kEccentricity, kEccentricityOutOfRange);
    return;
  }
  m_SemiMinorAxis = SemiMinorAxisOfEccentricity(m_SemiMajorAxis, eccentricity);
  Refresh();
}

void CEditEllipsoid::RefuseEntry(ControlId field, TextId message) {
  Refresh();  // The value before stands again.
  Warn(message);
  FocusDlgItem(field);
}

void CEditEllipsoid::Refresh() {
  m_Pending = kNone;
  LoadControls();
}

bool CEditEllipsoid::NamesAreValid() {
  if (m_Name.isEmpty() || m_ExportName.isEmpty()) {
    Warn(kNameMissing);
    FocusDlgItem(m_Name.isEmpty() ? kName : kExportName);
    return false;
  }
  const CVARNURecord* sameName = nullptr;
  const CVARNURecord* sameExportName = nullptr;
  for (const auto& other : m_Ellipsoids) {
    if (!sameName && other->GetDisplayName() == m_Name) sameName = other.get();
    if (!sameExportName && other->GetExportName() == m_ExportName) sameExportName = other.get();
  }
  const bool nameTaken = sameName && sameName != &m_Entry;
  if (nameTaken || (sameExportName && sameExportName != &m_Entry)) {
    Warn(kNameTaken);
    FocusDlgItem(nameTaken ? kName : kExportName);
    return false;
  }
  return true;
}

bool CEditEllipsoid::AxesAreValid() {
  const tRangeResult result = CheckEllipsoidAxes(m_SemiMajorAxis, m_SemiMinorAxis);
  if (result.IsValid()) return true;
  // It tells the surveyor; the control it gives is only for a caller that moves on to it.
  (void)ReportRangeError(*this, result, kAxisFields, kAxisKinds);
  return false;
}

void CEditEllipsoid::OnOK() {
  if (m_ReadOnly) {
    EndDialog(framework::DialogResult::Ok);
    return;
  }
  // OK while a flattening or an eccentricity is typed applies it first, so that the surveyor sees the axis it gives.
  if (ApplyPendingEntry()) return;
  if (!UpdateData(true) || !NamesAreValid() || !AxesAreValid()) return;
  auto* record = dynamic_cast<tEllipsoidRecord*>(m_Entry.GetDatabaseRecord());
  if (!record) return;
  record->SetSemiMajorAxis(m_SemiMajorAxis);
  record->SetSemiMinorAxis(m_SemiMinorAxis);
  m_Entry.SetNames(m_Name, m_ExportName);
  EndDialog(framework::DialogResult::Ok);
}

}  // namespace cscore

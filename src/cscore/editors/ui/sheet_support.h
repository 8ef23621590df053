#pragma once

// What the record sheets' pages share: their messages, the lists of record entries they offer, the read-only view of
// a chosen record, and the way a page that has nothing to offer closes its sheet.

#include <QString>

#include "cscore/namespace.h"
#include "platform/ui/window.h"

namespace framework {
class CCustomComboBox;
}

namespace cscore {

class CPropertyPageEx2;
class CPropertySheetEx2;
class CVARNURecordArray;
class tGeolibDatabaseRecord;
class CVARNUDoc;
class CVARNURecord;

void Warn(TextId text);
void WarnText(const QString& text);
/// An error, in front of every other window.
void ShowError(TextId text);
/// A warning question; whether the surveyor answered Yes.
[[nodiscard]] bool AskYesNo(TextId text);

/// The sheet ends as if Cancel had been pressed, once the page's opening is over, and disappears at once.
void CancelSheet(CPropertySheetEx2& sheet);

/// "Height :" becomes "Height (m) :" with the unit's label.
void AppendUnitToLabel(Window& page, ControlId label, const QString& unitLabel);

/// The entry's own sheet, read-only; the focus then returns to the page.
void ViewRecord(CVARNUDoc& document, CVARNURecord& entry, Window& page);

/// A drop-down list of record entries, each shown by a text. Borrows the combo box and the entries.
class tEntryList {
 public:
  explicit tEntryList(framework::CCustomComboBox& list) : m_List(list) {}

  void Clear();
  /// At the end; the index.
  int Add(const QString& text, CVARNURecord& entry);
  /// At the place that keeps the texts sorted without regard to case; the index.
  int AddSorted(const QString& text, CVARNURecord& entry);
  int GetCount() const;
  CVARNURecord* GetAt(int index) const;
  CVARNURecord* GetSelected() const;
  int GetSelection() const;
  /// -1 when the entry is not listed.
  int IndexOf(const CVARNURecord* entry) const;
  void Select(int index);
  /// The entry of that record; -1, selecting none, when no entry has it.
  int SelectRecord(const void* record);
  /// The first entry whose text begins with `text`, ignoring case; -1, leaving the selection, when there is none.
  int SelectPrefix(const QString& text);
  /// The first entry whose text is exactly `text`; -1, leaving the selection, when there is none.
  int SelectExact(const QString& text);

 private:
  framework::CCustomComboBox& m_List;
};

/// Lists the datum-transformation groups that a sheet offers, at the document's block version: hidden ones only for a
/// hidden record while the document shows hidden records. The count.
int FillDatumGroups(tEntryList& groups, CVARNUDoc& document, const CVARNURecord& edited, bool sorted);

/// Lists the methods of a datum group and selects the one that is `current`, or else the last that is marked as the
/// group's default, or the only one; the selection, -1 for none.
int FillDatumMethods(tEntryList& methods, const CVARNURecord& group, const tGeolibDatabaseRecord* current, bool sorted);

/// Whether no entry of `entries` but `edited` has the name, and then none the export name; the first that one has
/// is told of on its control with `taken`.
[[nodiscard]] bool NamesAreUnique(CPropertyPageEx2& page, const CVARNURecordArray& entries, const CVARNURecord* edited,
                                  const QString& name, const QByteArray& exportName, ControlId nameControl,
                                  ControlId exportNameControl, TextId taken);

/// The thirteen length units, in the order of their codes.
void FillLengthUnits(framework::CCustomComboBox& list);

/// The chosen method of a datum, read-only; without a datum or a method chosen, says so.
void ViewDatumMethod(CVARNUDoc& document, bool datumChosen, const tEntryList& methods, Window& page);

/// The ways a height above the ellipsoid becomes one above the geoid, by their place in the method lists.
enum tGeoidMethod : int {
  kNoGeoidMethod = 0,
  kGridGeoidMethod = 1,
  kConstantSeparationMethod = 2,
  kSiteCalibratedMethod = 3
};
/// Whether the record is a geoid of exactly the kind that the grid or site-calibrated method lists.
bool IsOfGeoidMethod(const tGeolibDatabaseRecord* record, int method);
/// The four methods, the first named `noGeoid`.
void FillGeoidMethods(framework::CCustomComboBox& list, TextId noGeoid);
/// The geoid models that a sheet offers for the grid or site-calibrated method.
void ListGeoidModels(tEntryList& models, const CVARNUDoc& document, const CVARNURecord& edited, int method);
/// The grid file of the chosen model, empty for other kinds.
QString GeoidFileName(const CVARNURecord* model);

}  // namespace cscore

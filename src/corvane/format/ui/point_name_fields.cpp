/*
 * Reads point names from dialog fields and holds them to the naming rules, reserved names and
 * points of the open job, which must exist because Job() dereferences it. Names for storing pass
 * ExchangeValidName first, so they are trimmed and valid before they are looked up. If such a name
 * is taken, Ask lets the surveyor decide; it returns a choice or fails the exchange, and may have
 * put the next free name in place of the typed one.
 */
#include "corvane/format/ui/point_name_fields.h"

#include "corvane/format/ui/edit_field.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_list_iterator.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/ui/point_exists.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kNameNotNumeric{1497};
constexpr TextId kNoNameGiven{1843};
constexpr TextId kNoSuchPoint{2162};
constexpr TextId kListNamesNoPoint{2763};
constexpr TextId kNameOfZeros{3219};
constexpr TextId kPointHasNoElevation{4330};
constexpr TextId kNameIsTaken{4712};
constexpr TextId kNameOfControlPoint{6533};
constexpr TextId kBadPointName{7427};

const CJobFileDoc& Job() {
  return *GetJobDocumentSettings();
}

const CPointRecord* FindPoint(const QString& name) {
  return Job().GetPointDatabase().FindPointByName(name);
}

void CheckNumericName(CDataExchange& dx, const QString& name) {
  if (name.isEmpty() || HasNonDigitName(name)) FailDataExchange(dx, kNameNotNumeric);
  // 000 has three zeros in three characters and is refused; 100 has two and passes.
  if (name.count(u'0') == name.size()) FailDataExchange(dx, kNameOfZeros);
}

/// True when a name was read, which is then a valid one.
bool ExchangeValidName(CDataExchange& dx, ControlId id, QString& name) {
  const bool read = EditField(dx, id, kMaxPointNameLength).Exchange(name);
  if (read) DDV_PointName(dx, name);
  return read;
}

/// Puts the question to the surveyor, and the free name into the field if that is the answer.
ExistingPointAction Ask(CDataExchange& dx, ControlId id, QString& name, PointExistsDialog&& question) {
  // A quiet exchange cannot put a question, so a taken name simply fails it.
  if (dx.IsQuiet()) dx.Fail();

  const QString freeName = Job().GetNextPointName(name);
  const ExistingPointAction action = question.Ask(name, freeName);
  if (action == ExistingPointAction::None) dx.Fail();
  if (action == ExistingPointAction::UseNewName) {
    name = freeName;
    // The field is changed along with the member, or the next read of the control would bring the
    // taken name back.
    dx.Dialog().SetDlgItemText(id, name);
  }
  return action;
}

}  // namespace

void DDV_PointName(CDataExchange& dx, QString& name) {
  if (dx.IsLoading()) return;

  name = name.trimmed();
  // The prefix alone is no reason to refuse: a name that begins with it but belongs to no point
  // goes on to the other rules. The lookup needs the trimmed name.
  if (name.startsWith(kControlPointPrefix) && FindPoint(name)) FailDataExchange(dx, kNameOfControlPoint);
  if (!Job().m_alphanumericPointNames) CheckNumericName(dx, name);
  if (!IsValidPointName(name)) FailDataExchange(dx, kBadPointName);
}

void DDX_PointName(CDataExchange& dx, ControlId id, QString& name) {
  ExchangeValidName(dx, id, name);
}

void DDX_NumericPointName(CDataExchange& dx, ControlId id, QString& name) {
  if (!EditField(dx, id, kMaxPointNameLength).Exchange(name)) return;
  name = name.trimmed();
  // Called directly instead of through DDV_PointName, so the job's setting for alphanumeric names
  // plays no part.
  CheckNumericName(dx, name);
}

void DDX_ExistingPointName(CDataExchange& dx, ControlId id, QString& name) {
  if (!EditField(dx, id, kMaxPointNameLength).Exchange(name)) return;
  if (name.isEmpty()) FailDataExchange(dx, kNoNameGiven);
  if (!FindPoint(name)) FailDataExchangeText(dx, FormatResourceToString(kNoSuchPoint, name));
}

void DDX_PointListText(CDataExchange& dx, ControlId id, QString& text) {
  if (!EditField(dx, id, kMaxLongTextLength).Exchange(text)) return;

  // A text in brackets describes a selection that was made some other way.
  if (text.contains(u'(') || text.contains(u')')) return;
  // One point found is enough: 1-10 passes when only point 7 exists.
  if (!CPointListIterator(Job().GetPointDatabase(), text).NextPoint()) FailDataExchange(dx, kListNamesNoPoint);
}

void DDX_StorePointName(CDataExchange& dx, ControlId id, QString& name, TakenName taken) {
  // TakenName::Accept skips only the question; the name must still be a valid one.
  if (!ExchangeValidName(dx, id, name) || taken == TakenName::Accept) return;

  const bool reserved = Job().IsReservedPointName(name);
  if (!reserved && !FindPoint(name)) return;

  const bool measured = taken == TakenName::OfferOverwriteByMeasurement;
  const bool overwrite =
      !reserved && (measured || taken == TakenName::OfferOverwrite || taken == TakenName::OfferOverwriteOrNextFree);
  // Only decides whether the question is put at all. A reserved name has `overwrite` false, so
  // under OfferOverwrite it is refused below, and under OfferOverwriteOrNextFree it is asked about
  // without overwriting.
  const bool nextFree = taken == TakenName::OfferNextFree || taken == TakenName::OfferOverwriteOrNextFree;
  if (!overwrite && !nextFree) FailDataExchange(dx, kNameIsTaken);
  // The choice need not be returned: a new name is already in `name`, and overwriting leaves the
  // name as typed.
  Ask(dx, id, name, CPointExists(overwrite, /*overwriteReplacesPoint=*/measured));
}

void DDX_StorePointNameForRoutine(CDataExchange& dx, ControlId id, QString& name, ExistingPointAction& action,
                                  ExistingPointOptions options) {
  // `action` carries a request in and the choice out, so the request must be read before the next
  // line clears it. After that, a free name, a reserved one or a failure leaves None.
  const bool differenceNotes = action == ExistingPointAction::AddDifferenceNotes;
  if (dx.IsSaving()) action = ExistingPointAction::None;
  if (!ExchangeValidName(dx, id, name)) return;

  if (Job().IsReservedPointName(name)) {
    Ask(dx, id, name, CPointExists(false));
    return;
  }
  const CPointRecord* point = FindPoint(name);
  if (!point) return;

  // The record is read before the dialog runs, and the pointer is not used after it.
  const bool hasElevation = point->HasElevation();
  const bool average = options.average && point->CanBeAveraged();
  const ExistingPointAction chosen =
      GetSettings().m_general.operatingMode == OperatingMode::Levelling
          ? Ask(dx, id, name, CLevelPointExists(options.closeLevelLoop))
          : Ask(dx, id, name, CTrssPointExists(options.keepExisting, average, differenceNotes));
  // Can be tested only once the choice is known. Failing here comes before `action` is assigned,
  // so the caller does not see a loop closed on a point without elevation.
  if (chosen == ExistingPointAction::CloseLevelLoop && !hasElevation) {
    MessageBoxByIdType(kPointHasNoElevation, MessageStyle::Error);
    dx.Fail();
  }
  action = chosen;
}

}  // namespace corvane

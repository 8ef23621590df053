/*
 * Builds the report in m_text section by section and moves the marks of the progress dialog along
 * with it. Between sections it looks at the cancel request; once that is set, the text gathered so
 * far gets the aborted line and is returned. A standard report ends after the products, while a
 * detailed one also has the common files and the registry.
 */
#include "diagreport/file_version.h"
#include "diagreport/report_builder.h"
#include "diagreport/report_text.h"
#include "diagreport/sections.h"

namespace diagreport {
namespace {

constexpr char kEndOfReport[] = "\r\n[End of Report]\r\n";
constexpr char kReportAborted[] = "\r\n[Report Aborted]\r\n";

QString Header() {
  return "Morwick Diagnostic Report (v" + FileVersionOrQuestionMark(ProgramFilePath()) +
         "): " + FormatFileTime(QDateTime::currentDateTimeUtc()) + "  (local)\r\n\r\n";
}

/// Moves the busy mark from one row to the next.
class Rows {
 public:
  explicit Rows(ProgressRows* dialog) : m_dialog(dialog) {}

  void Done(ProgressRow row) const { Set(row, RowIcon::Done); }
  void Busy(ProgressRow row) const { Set(row, RowIcon::Busy); }
  void Clear(StatusText field) const {
    if (m_dialog) m_dialog->SetStatusText(field, {});
  }

 private:
  void Set(ProgressRow row, RowIcon icon) const {
    if (m_dialog) m_dialog->SetRowIcon(row, icon);
  }

  ProgressRows* m_dialog;
};

}  // namespace

QString CReportBuilder::BuildReport() {
  const Rows rows(m_dialog);
  const bool detailed = IsDetailed();
  bool cancelled = false;
  // Both endings append to m_text and return a copy, so the builder keeps the full text as well.
  const auto finished = [&] {
    m_text += kEndOfReport;
    return m_text;
  };
  const auto aborted = [&] {
    m_text += kReportAborted;
    return m_text;
  };

  // Assigned rather than appended, so a second run on the same builder starts afresh.
  m_text = Header();
  m_text += AppendSystemInformation(*this);
  m_text += AppendDriveSpace(*this);
  rows.Done(ProgressRow::SystemInformation);
  rows.Busy(ProgressRow::SystemFiles);
  if (IsCancelRequested()) return aborted();

  m_text += AppendSystemLibraries(*this, cancelled);
  // Tested before the row is marked done: a section that was cut short leaves its row busy, and
  // its partial text stays in the report.
  if (cancelled) return aborted();
  rows.Clear(StatusText::SystemFiles);
  rows.Done(ProgressRow::SystemFiles);
  rows.Busy(ProgressRow::SharedComponents);
  // Catches a request that came after the section last copied it into the flag.
  if (IsCancelRequested()) return aborted();

  m_text += AppendSharedComponents(*this, cancelled);
  if (cancelled) return aborted();
  rows.Done(ProgressRow::SharedComponents);
  rows.Clear(StatusText::SharedComponents);
  rows.Busy(detailed ? ProgressRow::CommonFiles : ProgressRow::Products);
  if (IsCancelRequested()) return aborted();

  if (detailed) {
    m_text += AppendCommonFiles(*this, cancelled);
    if (cancelled) return aborted();
    rows.Clear(StatusText::CommonFiles);
    rows.Done(ProgressRow::CommonFiles);
    rows.Busy(ProgressRow::Products);
    if (IsCancelRequested()) return aborted();
  }

  m_text += AppendProductsSection(*this, cancelled);
  // If the section was cancelled, the finishing step is not run, and the products row is not
  // marked done.
  if (cancelled || FinishProductsStep()) return aborted();
  if (!detailed) return finished();

  m_text += AppendRegistryDump(*this, cancelled);
  if (cancelled || FinishRegistryStep()) return aborted();
  return finished();
}

bool CReportBuilder::FinishProductsStep() const {
  const Rows rows(m_dialog);
  rows.Clear(StatusText::Products);
  rows.Done(ProgressRow::Products);
  // Only a detailed report has a registry section still to come.
  if (IsDetailed()) rows.Busy(ProgressRow::Registry);
  return IsCancelRequested();
}

bool CReportBuilder::FinishRegistryStep() const {
  const Rows rows(m_dialog);
  rows.Clear(StatusText::Registry);
  rows.Done(ProgressRow::Registry);
  return IsCancelRequested();
}

}  // namespace diagreport

#pragma once

#include <atomic>
#include <cstdint>

#include <QString>

#include "diagreport/namespace.h"

// What one report collection shares between the engine and the sections: its mode, its text and the progress rows.
namespace platform {
class Window;
}

namespace diagreport {

enum class ReportMode : std::uint8_t { Standard = 0, Detailed = 1 };

/// The rows of the progress dialog, top to bottom.
enum class ProgressRow { SystemInformation, SystemFiles, SharedComponents, CommonFiles, Products, Registry };

/// The status texts beside the rows, by their control ids.
enum class StatusText : int {
  SystemFiles = 1000,
  SharedComponents = 1001,
  CommonFiles = 1002,
  Registry = 1003,
  Products = 1010
};

enum class RowIcon { None, Busy, Done };

/// The progress dialog as the worker sees it. Any thread may call it; the dialog serves the calls on the user-interface
/// thread. The cancel request goes from false to true once, and is never cleared.
class ProgressRows {
 public:
  virtual ~ProgressRows() = default;
  virtual void SetStatusText(StatusText field, const QString& text) = 0;
  virtual void SetRowIcon(ProgressRow row, RowIcon icon) = 0;
  [[nodiscard]] virtual bool IsCancelRequested() const = 0;
};

/// One collection: made by the main window for the time of one report. The worker thread alone writes the text while it
/// runs.
class CReportBuilder {
 public:
  CReportBuilder() = default;
  CReportBuilder(ProgressRows* dialog, ReportMode mode) : m_dialog(dialog), m_mode(mode) {}

  [[nodiscard]] ReportMode Mode() const { return m_mode; }
  [[nodiscard]] bool IsDetailed() const { return m_mode == ReportMode::Detailed; }
  [[nodiscard]] ProgressRows* Dialog() const { return m_dialog; }

  /// Shows the item that a section is checking; nothing without a dialog.
  void ShowStatus(StatusText field, const QString& item) const;
  /// Whether the user has asked to cancel; false without a dialog.
  [[nodiscard]] bool IsCancelRequested() const;

  /// A folder (ending in "/") and its subfolders, depth first: each file's version, date, size and the current user's
  /// rights. Shows each file in the common-files row or the products row and copies the cancel request into
  /// `cancelled`.
  [[nodiscard]] QString ListFolderFiles(const QString& folder, bool& cancelled, bool useCommonFilesRow) const;

  QString& Text() { return m_text; }

  /// Collects one report: shows the progress dialog over the owner, which is disabled meanwhile, builds the text on a
  /// worker thread while the owner's thread serves the dialog, and returns it; empty when no dialog could be made
  /// (ui/report_collection.cpp).
  [[nodiscard]] static QString Collect(Window* owner, ReportMode mode);

  /// Builds the whole text: the header, the sections in their order, and the closing line, "[End of Report]" or, once
  /// the user has cancelled, "[Report Aborted]". Runs on the worker thread.
  QString BuildReport();
  /// The progress after the last two sections; both answer whether the user has cancelled.
  [[nodiscard]] bool FinishProductsStep() const;
  [[nodiscard]] bool FinishRegistryStep() const;

 private:
  ProgressRows* m_dialog = nullptr;
  ReportMode m_mode = ReportMode::Detailed;
  QString m_text;
};

}  // namespace diagreport

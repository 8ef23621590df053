#pragma once

#include <functional>

#include <QStringList>

#include "corvane/controls/features/page_row.h"
#include "corvane/namespace.h"
#include "platform/ui/window.h"

namespace corvane {

class JobFeatures;

/// The keypad of ten quick codes that a routine page shows: the choice between descriptions and feature codes, the
/// surveyor's pages of codes and their buttons. A tap measures with the code, or with the edit switch on changes it.
/// The page's layout holds the mode choice 3636, the place 3499 of the page row, the edit switch 3487 and the buttons
/// 3477 to 3486; the keypad binds their handlers on the page, which it borrows, and the page binds the row with
/// `Exchange`.
class QuickCodeKeypad {
 public:
  using Measure = std::function<void(const QString& code)>;

  /// Codes are picked from the library of `features`, the job's.
  QuickCodeKeypad(Window& page, JobFeatures& features, Measure measure);

  /// The row of pages, from the page's own data exchange.
  void Exchange(CDataExchange& dx);
  /// The mode and the current page, on a page that is open.
  void Show();
  [[nodiscard]] static bool IsFeatureMode();
  [[nodiscard]] const QStringList& GetCodes() const { return m_codes; }

 private:
  void ShowMode();
  void ShowPage();
  void OnCodeButton(int index);
  void EditCode(int index);

  Window& m_page;
  JobFeatures& m_features;
  Measure m_measure;
  CCompoundPageControl m_pageRow;
  QStringList m_codes;
};

}  // namespace corvane

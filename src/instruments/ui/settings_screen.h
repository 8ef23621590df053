#pragma once

#include <memory>
#include <vector>

#include "framework/ui/easy_tab.h"
#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace instruments {

class CInstrument;

/// A page of the settings screen. It lives for one run of that screen and edits a copy of the settings, so that Cancel
/// has nothing to undo.
class InstrumentSettingsPage : public CEasyTabPage {
 public:
  using CEasyTabPage::CEasyTabPage;

  /// Hands the values to the instrument and stores them. Called on OK, once every page has accepted its fields.
  virtual void Save() = 0;
  /// Hands the values to the instrument without storing them, for a command that a page of the screen runs. A page
  /// whose values no such command uses has nothing to hand over.
  virtual void Use() {}
  /// The screen came to the front, or another opened over it, while this page was the one shown.
  void OnScreenActivated(bool active) { OnActivateDialog(active); }
};

/// The tabbed screen for an instrument's settings, whose pages the driver supplies. The instrument is the active one
/// while it is open, so that the pages can talk to it.
class CSettings : public CDialogCEShared {
 public:
  enum class Form { Settings, Collimation };

  /// Without `editable`, the pages cannot be changed and OK is the same as Cancel.
  CSettings(CInstrument& instrument, Form form, bool correctionsEditable, bool editable);

  [[nodiscard]] bool IsEditable() const { return m_editable; }

  template <class Page, class... Arguments>
  Page& AddPage(platform::TextId title, Arguments&&... arguments) {
    auto page = std::make_unique<Page>(std::forward<Arguments>(arguments)...);
    return static_cast<Page&>(Adopt(title, std::move(page)));
  }
  void AddCorrectionPage();
  /// The library's own collimation page, for an instrument that has none of its own.
  void AddCollimationPage();
  void AddPrecisionPage();
  /// For an instrument that reports its precisions itself; only the centering error can be changed.
  void AddPrecisionPage(const PrecisionSettings& reported);

  /// Reads every page and hands its values to the instrument without storing them, so that a command run from one
  /// page works with what the surveyor sees on all of them. False when a page refuses its fields.
  [[nodiscard]] bool UsePages();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnActivateDialog(bool active) override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  InstrumentSettingsPage& Adopt(platform::TextId title, std::unique_ptr<InstrumentSettingsPage> page);

  CInstrument& m_instrument;
  Form m_form;
  bool m_correctionsEditable;
  bool m_editable;
  QString m_previousInstrument;
  bool m_previousWasLogging = false;
  CEasyTab m_tabs;
  std::vector<std::unique_ptr<InstrumentSettingsPage>> m_pages;
};

}  // namespace instruments

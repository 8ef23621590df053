#pragma once

#include <optional>

#include "corvane/setup/ui/connection_pages.h"
#include "devices/inst_header.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/dialog.h"
#include "framework/ui/easy_tab.h"
#include "instruments/capabilities.h"

namespace instruments {
class CInstrument;
}

namespace corvane {

/// Registers a conventional instrument, or changes a registered one: its name, brand and model, and its connection on
/// the page that the instrument's capabilities call for. Each change of brand or model reaches the instrument library
/// at once, so that what the library says the instrument can do is what this screen offers. A new instrument is
/// registered as "Temp" until it is named.
class CInstrumentSetup : public CDialogCE {
 public:
  /// `instrument` is null for a new one.
  CInstrumentSetup(bool isNew, const CInstHeader* instrument);

  /// Writes the screen's values to the library; false when a field refuses.
  [[nodiscard]] bool ApplySettings();

  /// The name under which the library holds the instrument while it is set up.
  [[nodiscard]] const QString& GetRegistrationName() const { return m_registeredName; }
  /// The name field, as last read.
  [[nodiscard]] const QString& GetName() const { return m_name; }
  [[nodiscard]] ConnectionFields& GetConnection() { return m_connection; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool QueryCancel() override;
  bool OnInstrumentMessage(Param code, Param value) override;
  void OnActivateDialog(bool active) override;

 private:
  void OnBrandChanged();
  /// Lists the model that the instrument was registered with where its brand no longer offers it.
  void KeepRegisteredModel(CCustomComboBox& models) const;
  void OnModelChanged();
  void OnInstrumentSettings();
  /// An instrument that connects by itself and has no link yet has its stored settings shown, and is connected
  /// afterwards.
  void ShowSettingsWithoutLink(instruments::CInstrument* instrument);
  /// The connection the library holds for an instrument registered before this screen opened.
  [[nodiscard]] std::optional<Connection> StoredConnection() const;
  /// Sends the stored settings to an instrument that keeps settings of its own.
  void OnSendSettings();
  /// Shows the connection page that fits the instrument's brand and model.
  void UpdatePageSelection();
  /// The page of an instrument that connects by itself, or null.
  [[nodiscard]] CCommsTabAutoconnect* AutomaticPage();
  [[nodiscard]] bool Has(InstCaps caps) const;
  void ShowConnectionState();
  [[nodiscard]] int LibraryBrand() const;
  [[nodiscard]] Connection MakeConnection() const;

  bool m_isNew;
  QString m_name;
  QString m_registeredName;
  int m_brand = 0;
  int m_model = 0;
  ConnectionFields m_connection;
  /// The brand as this screen lists it, and the model, that a registered instrument had when the screen opened.
  struct RegisteredModel {
    int brand = 0;
    int model = 0;
    QString name;
  };
  std::optional<RegisteredModel> m_registeredModel;
  QString m_previousInstrument;
  bool m_previousLogging = false;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CCommsTabAutoconnectMarlin m_addressPage{*this};
  CCommsTabAutoconnect m_automaticPage{*this};
  CCommsTabSerial m_serialPage{*this};
};

}  // namespace corvane

#pragma once

#include <QString>

#include "framework/ui/dialog_shared.h"
#include "instruments/drivers/packetlink/fi_replies.h"
#include "instruments/ui/settings_screen.h"

namespace instruments {

class CInstrument;
class CRoboticInstrument;

/// The instrument's new name, of at most 29 characters.
class RoboticChangeNameDialog : public CDialogCEShared {
 public:
  [[nodiscard]] const QString& Name() const { return m_name; }

 protected:
  RoboticChangeNameDialog(DialogId layout, const QString& name, Window* parent);
  void DoDataExchange(CDataExchange& dx) override;

 private:
  QString m_name;
};

/// What a robotic instrument says it is, with its name, which the surveyor may change there; the name goes to the
/// instrument when the settings screen closes with OK.
class RoboticGeneralPage : public InstrumentSettingsPage {
 public:
  void Save() override;

 protected:
  RoboticGeneralPage(DialogId layout, CRoboticInstrument& instrument);
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

  // What the driver gives.

  [[nodiscard]] virtual FIConfiguration Configuration() const = 0;
  [[nodiscard]] virtual std::optional<QString> NameToApply() const = 0;
  virtual void SetNameToApply(const QString& name) = 0;
  /// When the instrument is next due for service.
  virtual void ShowService() = 0;
  [[nodiscard]] virtual QString NoInstrumentText() const = 0;
  /// A firmware version word as the driver shows it, also when the instrument reports it mismatched.
  [[nodiscard]] virtual QString ShownVersion(std::uint32_t version) const = 0;
  /// Runs the driver's name-change dialog; the new name when the surveyor gave one.
  [[nodiscard]] virtual std::optional<QString> AskName(const QString& name) = 0;

 private:
  void OnChangeName();

  CRoboticInstrument& m_instrument;
  bool m_connected = false;
  QString m_name;
};

/// The precisions that the connected instrument reports, as the precision page shows them; the centering error stays
/// the surveyor's.
[[nodiscard]] PrecisionSettings ReportedPrecisionSettings(const CInstrument& instrument);

}  // namespace instruments

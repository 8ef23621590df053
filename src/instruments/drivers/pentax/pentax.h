#pragma once

#include <chrono>

#include "instruments/drivers/pentax/pentax_settings.h"
#include "instruments/instrument.h"

namespace instruments {

/// The circle reading or zenith angle of a tagged Pentax field such as "123.45.06": packed D.MMSS, or for grads
/// G.MMSS of centesimal parts. None unless the whole units and the two digits of minutes are digits, and the minutes
/// and the seconds, which may hold a fraction, are below `partsPerUnit`.
[[nodiscard]] std::optional<double> ParseDottedAngle(const QString& text, int partsPerUnit = 60);

/// The values of a Pentax reply in radians and metres, or nothing when a value that is asked for is missing or has
/// a unit that is not known.
struct PentaxValues {
  double m_slopeDistance = kUnset;
  double m_zenithAngle = kUnset;
  double m_horizontalAngle = kUnset;
};
[[nodiscard]] std::optional<PentaxValues> ParsePentaxReply(const QString& reply, std::uint32_t shotFlags);

/// Pentax total stations of the PTS-III and PCS lines, which answer a one-letter request with a line of tagged fields.
class CPentax : public CInstrument {
 public:
  static constexpr int kPtsIii = 1;
  static constexpr int kPcs = 2;

  CPentax(int brand, const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override { return "Pentax"; }
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  [[nodiscard]] std::vector<ModelChoice> GetModelChoices() const override;

  void LoadSettings() override;
  bool AddSettingsPages(CSettings& screen) override;
  /// The port is opened before every exchange, so there is nothing to connect beforehand.
  bool SmartConnect() override { return true; }
  [[nodiscard]] PentaxSettings Settings() const { return m_settings.Get(); }
  void StoreSettings(const PentaxSettings& settings);

  std::vector<CEdmMode> GetEdmModes() override;
  std::optional<CEdmMode> GetEdmMode() override;
  bool SetEdmMode(const CEdmMode& mode) override;
  bool SetToFastEdmMode() override;
  /// Taken up, it shows its fixed status and battery texts at once, also to a screen that reads the battery first.
  bool ApplyConnectionSettings() override;
  void RefreshStatus() override;
  bool SetCircle(double horizontalAngle) override;

 protected:
  bool Shoot(CShotData& shot) override;
  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

 private:
  bool WriteCommand(const QString& text, std::chrono::milliseconds pause);
  bool ReadReply(QString& reply, std::chrono::milliseconds timeout);

  Guarded<PentaxSettings> m_settings;
};

}  // namespace instruments

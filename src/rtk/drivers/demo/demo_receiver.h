#pragma once

#include "rtk/receiver/rtk_receiver.h"

namespace rtk {

/// The simulated receiver: the library's default receiver, which needs no port and is active whenever no real
/// receiver is. It reports one position, 52° 00' 00" N, 5° 00' 00" E, 50.000 m above the ellipsoid, from eight GPS
/// satellites that its sky plot shows. On its own the position is autonomous, so that it is never taken for a
/// survey-grade fix; as a rover it hears a simulated base and the position is fixed, with the vector from the base
/// that the rover was set up over. A simulated receiver set up as a base becomes the base that rovers hear. It logs
/// nothing for post-processing. The receiver's calls may come from the library's threads.
class CDemoReceiver : public CRtkReceiver {
 public:
  static constexpr int kBrand = 0;
  static constexpr int kModel = 0;
  static constexpr int kRegisteredCapabilities = 7;
  static inline const QString kSerialNumber = "5555555555";

  explicit CDemoReceiver(const QString& name);

  [[nodiscard]] QString GetInstBrandName() const override;
  [[nodiscard]] QString GetInstModelName() const override;
  [[nodiscard]] bool IsDemoReceiver() const override { return true; }
  [[nodiscard]] bool IsValidModel(int model) const override { return model == kModel; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override;
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  /// Its settings are always sound.
  rtkReceiverError CheckAndCorrectRxSettings(int& value) override;
  /// A link that the library does not control, whatever the set-up.
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;
  /// One link, a device set up by hand, for a base or a rover.
  void FillModemTypeList(std::vector<CRtkOptionPair>& types) const override;
  [[nodiscard]] unsigned GetModemCaps(int type) const override;
  /// RTCM 3.0, as a base sends it and a rover takes it.
  [[nodiscard]] CorrectionFormat GetDefaultCorrectionFormat() const override { return CorrectionFormat::Rtcm30; }
  rtkReceiverError GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) override;
  /// None: the simulated base's antenna is heard with its first epoch, in whatever format.
  [[nodiscard]] unsigned GetBaseAntennaDelay() const override { return 0; }

  rtkReceiverError OpenPort(bool quiet) override;
  rtkReceiverError CloseCom() override;
  [[nodiscard]] bool PortIsOpen() const override { return m_open; }

  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override;
  rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) override;
  rtkReceiverError ReturnSatInfo(CRtkSvOutputData& satellites) override;
  rtkReceiverError ReturnPostProcessStatus(CRtkStatusOutputData& status) override;
  /// A collection takes the one position it reports.
  rtkReceiverError StartDataCollection(CRtkInputData input) override;
  rtkReceiverError StopDataCollection(CRtkRawOutputData& raw, CRtkPositionOutputData& position) override;

  rtkReceiverError ReceiverSet(rtkReceiverMode mode, CRtkInputData& input, CRtkPositionOutputData& position) override;
  rtkReceiverError InitializeRover() override;
  rtkReceiverError PresetRover() override;
  rtkReceiverError RoverReceiverSet(CRtkInputData& input) override;
  rtkReceiverError TurnReceiverToOffMode() override;
  rtkReceiverError GetReceiverMode(rtkReceiverMode& mode) override;

  /// The position it reports, of the mark, while it is told the antenna that it was set up with (or, before it is
  /// set up, the one that it was first told); its antenna stands still, so another height told later moves the mark
  /// by the difference.
  [[nodiscard]] static LatLngHt SimulatedPosition();
  /// Where the simulated base that a rover hears broadcasts from, at its antenna's phase centre, and that antenna.
  /// Until a simulated receiver is set up as a base, it stands 300 m north and 400 m east of the rover.
  [[nodiscard]] static LatLngHt HeardBasePosition();
  [[nodiscard]] static CAntenna HeardBaseAntenna();

 private:
  void FillPosition(CRtkPositionOutputData& position) const;
  /// The antenna is put up over the mark as it is told now, as the receiver is set up as a rover or a base.
  void PutUpAntenna();
  /// A rover's solution against the base it hears.
  void FixOnHeardBase(CRtkPositionOutputData& position) const;

  /// How high above the simulated mark the point of the antenna that it measures stands, as put up; unset before.
  mutable std::atomic<double> m_antennaAboveMark = kUnset;
  std::atomic<bool> m_open = false;
  std::atomic<rtkReceiverMode> m_mode = rtkReceiverMode::Unknown;
};

}  // namespace rtk

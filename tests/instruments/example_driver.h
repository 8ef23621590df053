#pragma once

#include "instruments/instrument.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "platform/files/bytes.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"
#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

namespace instruments {

/// The least that a driver on a wire is. It sends "M" and the number of measurements to average, and is answered with
/// the circle reading, the zenith angle and the slope distance in the library's units.
class ExampleDriver : public CInstrument {
 public:
  ExampleDriver(int brand, const QString& name) : CInstrument(brand, name, {"E1", "E2", "E3"}) {}

  QString GetInstBrandName() const override { return "Example"; }
  std::uint32_t GetCaps(InstCaps query) const override { return query == InstCaps::DefaultBaudRate ? 4800 : 0; }

  void LoadSettings() override {
    m_average = Section().GetInt("Average", 1);
    InitCollimationCorrections();
  }

 protected:
  bool Shoot(CShotData& shot) override {
    PurgePort(*this);
    if (!WriteToPort(*this, Format("M%d\r", m_average.load()))) return false;
    const PortReply reply = ReadFromPort(*this, "\r\n", std::chrono::seconds(3));
    const QStringList fields = reply.m_text.split(',');
    if (!reply || fields.size() != 3) {
      SetMissingValueError(shot.m_flags);
      return false;
    }
    shot.m_horizontalAngle = AngleToRadians(ToDouble(fields[0]));
    shot.m_zenithAngle = AngleToRadians(ToDouble(fields[1]));
    shot.m_slopeDistance = DistanceToMetres(ToDouble(fields[2]));
    return true;
  }

  void WriteProfile(ByteWriter& out) const override {
    out.Write<std::int32_t>(kProfileVersion);
    out.Write<std::int32_t>(m_average);
  }

  bool ReadProfile(ByteReader& in) override {
    const auto version = in.Read<std::int32_t>();
    const auto average = in.Read<std::int32_t>();
    if (!in.Ok() || version != kProfileVersion) return false;
    Section().WriteInt("Average", average);
    LoadSettings();
    return true;
  }

 private:
  static constexpr std::int32_t kProfileVersion = 2;

  std::atomic<int> m_average = 1;
};

inline constexpr int kExampleBrand = brand::kNikon;

/// Has the example driver stand in for one brand.
class WithExampleDriver : public testing::Test {
  test::TestDriver m_driver{kExampleBrand, MakeDriver<ExampleDriver>};
};

}  // namespace instruments

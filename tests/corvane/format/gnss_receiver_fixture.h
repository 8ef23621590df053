#pragma once

// A receiver whose capabilities a test chooses, and a job in GNSS mode beside it: for the tests of what the GNSS
// routines ask of the receiver and of the job.

#include <atomic>
#include <map>
#include <vector>

#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/output_data.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {

constexpr int kCapableBrand = 51;

/// A test receiver that answers the capabilities a test gives it.
class CapableReceiver : public rtk::test::TestReceiver {
 public:
  using TestReceiver::TestReceiver;
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    const auto found = m_caps.find(query);
    return found == m_caps.end() ? 0 : found->second;
  }
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    const rtkReceiverError result = TestReceiver::ReturnGpsPosition(position);
    position.m_satellitesUsed = m_satellites;
    return result;
  }
  // Site IDs of up to four capitals.
  rtkReceiverError CheckValidSiteId(const QString& id) override {
    return id.size() <= 4 && id == id.toUpper() ? rtkReceiverError::Ok : rtkReceiverError::Failed;
  }
  [[nodiscard]] QString MakeValidSiteId(const QString& id) override { return id.left(4).toUpper(); }
  rtkReceiverError ConfigurePostProcessReceiver(CRtkInputData& input) override {
    m_loggedModes.push_back(input.m_collectionMode);
    return m_answer;
  }
  [[nodiscard]] bool IsVentrix() const override { return m_ventrix; }

  std::map<rtkReceiverCaps, std::uint32_t> m_caps;
  std::atomic<int> m_satellites = 4;
  std::vector<rtk::CollectionMode> m_loggedModes;
  bool m_ventrix = false;
};

/// A job in GNSS mode beside a receiver library that knows the capable receiver.
class GnssReceiverFixture : public rtk::test::ReceiverLibraryTest {
 protected:
  GnssReceiverFixture() {
    JoinReceiverBrand(kCapableBrand,
                      [](int /*model*/, const QString& name) { return std::make_unique<CapableReceiver>(name); });
    Restart();
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  }
  ~GnssReceiverFixture() override { LeaveReceiverBrand(kCapableBrand); }

  /// Registers the receiver and makes it the active one, with an antenna 2 m high. Its capabilities change once it
  /// is active, as a receiver's do when identifying it gives it another technology.
  CapableReceiver& Activate(const QString& name, std::map<rtkReceiverCaps, std::uint32_t> caps = {}) {
    EXPECT_TRUE(Add(name, kCapableBrand));
    EXPECT_NE(rtkSetActiveInstrument(name), nullptr);
    auto* receiver = dynamic_cast<CapableReceiver*>(ReceiverLibrary().FindRegisteredReceiver(name));
    receiver->m_caps = std::move(caps);
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    EXPECT_EQ(rtkSetReceiverAntenna(rtkGetInstrument(name), antenna), rtkReceiverError::Ok);
    return *receiver;
  }

  [[nodiscard]] GnssSetup& Gnss() const { return job.GetCurrentSetup().GetGnssSetup(); }

  JobBuilder job;
  ::test::Surveyor surveyor;
};

}  // namespace corvane

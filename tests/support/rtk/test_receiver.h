#pragma once

#include <atomic>
#include <mutex>

#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"
#include "support/test_kit.h"

namespace rtk::test {

/// A receiver on no wire, whose answers a test sets. Models 1 to 3 exist.
class TestReceiver : public CRtkReceiver {
 public:
  static constexpr int kBrand = 50;

  explicit TestReceiver(const QString& name) : CRtkReceiver(name) { SetInstBrand(kBrand); }

  [[nodiscard]] QString GetInstBrandName() const override { return "Test"; }
  [[nodiscard]] QString GetInstModelName() const override { return "T" + QString::number(GetInstModel()); }
  [[nodiscard]] bool IsValidModel(int model) const override { return model >= 1 && model <= 3; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps /*query*/) const override { return 0; }
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;

  rtkReceiverError OpenPort(bool quiet) override;
  rtkReceiverError CloseCom() override;
  [[nodiscard]] bool PortIsOpen() const override { return m_open; }
  /// As a driver whose failed read means a lost link.
  using CRtkReceiver::SetStopOnLostLink;

  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override;
  rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) override;
  rtkReceiverError ReturnSatInfo(CRtkSvOutputData& satellites) override;

  std::atomic<bool> m_open = false;
  std::atomic<int> m_opened = 0;
  std::atomic<int> m_closed = 0;
  std::atomic<int> m_positionsRead = 0;
  /// What the receiver answers to reads.
  std::atomic<rtkReceiverError> m_answer = rtkReceiverError::Ok;
  std::atomic<bool> m_portFails = false;
  /// Held by a test, it makes the receiver stop answering.
  std::mutex m_wire;
};

/// The library started in the test's home with the test brand known, and shut down afterwards.
class ReceiverLibraryTest : public testing::Test {
 protected:
  ReceiverLibraryTest();
  ~ReceiverLibraryTest() override;

  static void Restart();
  static bool Add(const QString& name, int brand = TestReceiver::kBrand, int model = 1, int port = 1);
  /// Adds these bits of the identity's setup types to what the receiver is registered with, as its profile has them,
  /// which the connection prompt offers it for, and makes it the active one again. Gives its handle.
  static ReceiverHandle AddRegisteredCapabilities(const QString& name, int capabilities);
  [[nodiscard]] static QStringList RegisteredNames();
  [[nodiscard]] static TestReceiver* Find(const QString& name);
  /// A value as it stands on disk.
  [[nodiscard]] static QString Stored(const QString& receiver, const QString& key);
};

/// A library with one receiver of the brand `Receiver` registered as "Rover" and active, for the tests of the exports
/// that work on the active receiver.
template <class Receiver>
class ActiveReceiverTest : public ReceiverLibraryTest {
 protected:
  ActiveReceiverTest() {
    JoinReceiverBrand(Receiver::kBrand, [](int, const QString& name) { return std::make_unique<Receiver>(name); });
    Restart();
    EXPECT_TRUE(Add("Rover", Receiver::kBrand));
    m_handle = rtkSetActiveInstrument("Rover");
    m_rover = dynamic_cast<Receiver*>(static_cast<CRtkReceiver*>(const_cast<void*>(m_handle)));
  }
  ~ActiveReceiverTest() override { LeaveReceiverBrand(Receiver::kBrand); }

  ReceiverHandle m_handle = nullptr;
  Receiver* m_rover = nullptr;
};

}  // namespace rtk::test

#include "valueconv/objects/component_module.h"

#include <thread>
#include <vector>

#include "platform/system/components.h"
#include "platform/system/registry.h"
#include "support/test_kit.h"
#include "valueconv/objects/converters.h"
#include "valueconv/objects/time_converters.h"

namespace valueconv {
namespace {

const QString kRealClassKey = "Software\\Classes\\CLSID\\{8E8975D9-F6C3-11d2-8811-00104B1571AA}";

QString Text(const QString& key, const QString& name = {}) {
  return platform::Registry::Machine().GetText(key, name).value_or("<none>");
}

class ComponentModuleTest : public ::testing::Test {
 protected:
  void TearDown() override { std::ignore = UnregisterServer(); }
};

TEST_F(ComponentModuleTest, RegistrationWritesTheProgramIdentifiersAndTheClassKey) {
  ASSERT_EQ(RegisterServer(), Result::Ok);

  EXPECT_EQ(Text("Software\\Classes\\Morwick.Core.Converter.Real.1"), "RealConverter Class");
  EXPECT_EQ(Text("Software\\Classes\\Morwick.Core.Converter.Real.1\\CLSID"), "{8E8975D9-F6C3-11d2-8811-00104B1571AA}");
  EXPECT_EQ(Text("Software\\Classes\\Morwick.Core.Converter.Real"), "RealConverter Class");
  EXPECT_EQ(Text("Software\\Classes\\Morwick.Core.Converter.Real\\CurVer"), "Morwick.Core.Converter.Real.1");
  EXPECT_EQ(Text(kRealClassKey), "RealConverter Class");
  EXPECT_EQ(Text(kRealClassKey + "\\ProgID"), "Morwick.Core.Converter.Real.1");
  EXPECT_EQ(Text(kRealClassKey + "\\VersionIndependentProgID"), "Morwick.Core.Converter.Real");
  EXPECT_TRUE(platform::Registry::Machine().HasKey(kRealClassKey + "\\Programmable"));
  EXPECT_TRUE(Text(kRealClassKey + "\\InprocServer32").endsWith("/libHvnValueConv.so"));
  EXPECT_EQ(Text(kRealClassKey + "\\InprocServer32", "ThreadingModel"), "Both");
  EXPECT_EQ(Text(kRealClassKey + "\\TypeLib"), "{460815CB-F76E-11d2-8811-00104B1571AA}");
  // Keys ignore case, as the class identifiers in them do.
  EXPECT_EQ(Text("software\\classes\\clsid\\{8e8975d9-f6c3-11D2-8811-00104b1571aa}"), "RealConverter Class");
}

TEST_F(ComponentModuleTest, RegisteringAgainReplacesTheClassKeyWhole) {
  ASSERT_EQ(RegisterServer(), Result::Ok);
  ASSERT_TRUE(platform::Registry::Machine().Set(kRealClassKey + "\\Stale", "", QString("left over")));
  ASSERT_EQ(RegisterServer(), Result::Ok);
  EXPECT_FALSE(platform::Registry::Machine().HasKey(kRealClassKey + "\\Stale"));
  EXPECT_EQ(Text(kRealClassKey + "\\ProgID"), "Morwick.Core.Converter.Real.1");
}

TEST_F(ComponentModuleTest, UnregisteringLeavesOnlyTheClassIdentifierRoot) {
  ASSERT_EQ(RegisterServer(), Result::Ok);
  ASSERT_EQ(UnregisterServer(), Result::Ok);
  platform::Registry& registry = platform::Registry::Machine();
  EXPECT_TRUE(registry.HasKey("Software\\Classes\\CLSID"));
  EXPECT_TRUE(registry.SubKeys("Software\\Classes\\CLSID").isEmpty());
  EXPECT_EQ(registry.SubKeys("Software\\Classes"), QStringList{"CLSID"});
  EXPECT_EQ(platform::CreateComponent<IRealConverter>("Morwick.Core.Converter.Real"), nullptr);
}

TEST_F(ComponentModuleTest, EveryConverterIsCreatedByBothProgramIdentifiers) {
  ASSERT_EQ(RegisterServer(), Result::Ok);
  const auto created = [](const QString& id) {
    return platform::CreateComponent<IRealConverter>(id) || platform::CreateComponent<ILengthConverter>(id) ||
           platform::CreateComponent<IStationingConverter>(id) || platform::CreateComponent<IIntegerConverter>(id) ||
           platform::CreateComponent<IDateTimeConverter>(id) || platform::CreateComponent<IGPSDateTimeConverter>(id) ||
           platform::CreateComponent<IAngleConverter>(id) || platform::CreateComponent<ILatitudeConverter>(id) ||
           platform::CreateComponent<ILongitudeConverter>(id) || platform::CreateComponent<IAzimuthConverter>(id) ||
           platform::CreateComponent<IEnumConverter>(id) || platform::CreateComponent<IAreaConverter>(id) ||
           platform::CreateComponent<ISpeedConverter>(id) || platform::CreateComponent<IDurationConverter>(id);
  };
  int converters = 0;
  for (const ComponentClass& entry : ComponentClasses()) {
    if (entry.threading != ThreadingModel::Both) continue;
    ++converters;
    EXPECT_TRUE(created(entry.programId.toString())) << entry.programId.toString().toStdString();
    EXPECT_TRUE(created(VersionedProgramId(entry))) << entry.programId.toString().toStdString();
  }
  EXPECT_EQ(converters, 14);
  // Identifiers ignore case.
  EXPECT_NE(platform::CreateComponent<IAzimuthConverter>("morwick.core.converter.AZIMUTH"), nullptr);
}

TEST_F(ComponentModuleTest, TheLibraryMayBeUnloadedOnlyWithoutObjectsAndLocks) {
  ASSERT_TRUE(CanUnloadNow());
  {
    const auto converter = std::make_shared<LengthConverter>();
    EXPECT_FALSE(CanUnloadNow());
    std::shared_ptr<ILengthConverter> clone;
    ASSERT_EQ(converter->Clone(clone), Result::Ok);
    EXPECT_FALSE(CanUnloadNow());
  }
  EXPECT_TRUE(CanUnloadNow());
  LockServer(true);
  EXPECT_FALSE(CanUnloadNow());
  LockServer(false);
  EXPECT_TRUE(CanUnloadNow());
}

TEST_F(ComponentModuleTest, ObjectsMadeOnSeveralThreadsAtOnceAreAllCounted) {
  ASSERT_EQ(RegisterServer(), Result::Ok);
  std::vector<std::thread> threads;
  std::vector<std::shared_ptr<IRealConverter>> made(8);
  for (auto& converter : made) {
    threads.emplace_back(
        [&converter] { converter = platform::CreateComponent<IRealConverter>("Morwick.Core.Converter.Real"); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& converter : made) EXPECT_NE(converter, nullptr);
  EXPECT_FALSE(CanUnloadNow());
  made.clear();
  EXPECT_TRUE(CanUnloadNow());
}

}  // namespace
}  // namespace valueconv

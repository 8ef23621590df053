/*
 * Describes the component's classes in one constant table and turns that table into registry
 * entries and creatable program identifiers. RegisterServer walks it inside one registry batch:
 * ClassRegistration writes a class's keys, and after that PublishClass hands out its factory.
 * UnregisterServer walks the same table to take both away. Apart from this, two process-wide
 * counters, raised and lowered by LiveObject and LockServer, give CanUnloadNow its answer.
 */
#include "valueconv/objects/component_module.h"

#include <array>
#include <atomic>

#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/system/components.h"
#include "platform/system/registry.h"
#include "valueconv/objects/converter_edit_control.h"
#include "valueconv/objects/converters.h"
#include "valueconv/objects/time_converters.h"

namespace valueconv {
namespace {

// Both counters are atomic because objects and locks may come and go on several threads and the
// functions that change them take no lock.
std::atomic<std::int32_t> liveObjects{0};
std::atomic<std::int32_t> serverLocks{0};

constexpr QStringView kLibraryFile = u"libHvnValueConv.so";
constexpr QStringView kVersionSuffix = u".1";

// Each instantiation has the same plain signature, which lets the constant table hold it as a
// function pointer although the interfaces and classes differ. The factory captures nothing and
// makes a new default-constructed object per call; when the class is not available, it is passed
// on empty.
template <typename Interface, typename Class>
void Publish(const QString& programId, bool available) {
  ComponentFactory<Interface> factory;
  if (available) factory = [] { return std::make_shared<Class>(); };
  RegisterComponent<Interface>(programId, std::move(factory));
}

constexpr auto kBoth = ThreadingModel::Both;
constexpr auto kApartment = ThreadingModel::Apartment;

// The order is the order of registration. The threading model also decides what Write puts into
// the registry: an Apartment entry gets the keys of a control, including its toolbox picture, a
// Both entry does not. Registration and removal derive their keys from these identifiers, so after
// a change to one, UnregisterServer no longer reaches the keys written under the old one.
constexpr std::array kClasses{
    ComponentClass{u"RealConverter", u"{8E8975D9-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.Real",
                   u"RealConverter Class", kBoth, 0, &Publish<IRealConverter, RealConverter>},
    ComponentClass{u"LengthConverter", u"{8E8975CF-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.Length",
                   u"LengthConverter Class", kBoth, 0, &Publish<ILengthConverter, LengthConverter>},
    ComponentClass{u"StationingConverter", u"{8E8975D6-F6C3-11d2-8811-00104B1571AA}",
                   u"Morwick.Core.Converter.Stationing", u"StationingConverter Class", kBoth, 0,
                   &Publish<IStationingConverter, StationingConverter>},
    ComponentClass{u"IntegerConverter", u"{8E8975CB-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.Integer",
                   u"IntegerConverter Class", kBoth, 0, &Publish<IIntegerConverter, IntegerConverter>},
    ComponentClass{u"DateTimeConverter", u"{8E8975C2-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.DateTime",
                   u"DateTimeConverter Class", kBoth, 0, &Publish<IDateTimeConverter, DateTimeConverter>},
    ComponentClass{u"GPSDateTimeConverter", u"{8E8975C9-F6C3-11d2-8811-00104B1571AA}",
                   u"Morwick.Core.Converter.GPSDateTime", u"GPSDateTimeConverter Class", kBoth, 0,
                   &Publish<IGPSDateTimeConverter, GPSDateTimeConverter>},
    ComponentClass{u"AngleConverter", u"{8E8975BB-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.Angle",
                   u"AngleConverter Class", kBoth, 0, &Publish<IAngleConverter, AngleConverter>},
    ComponentClass{u"LatitudeConverter", u"{8E8975CD-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.Latitude",
                   u"LatitudeConverter Class", kBoth, 0, &Publish<ILatitudeConverter, LatitudeConverter>},
    ComponentClass{u"LongitudeConverter", u"{8E8975D1-F6C3-11d2-8811-00104B1571AA}",
                   u"Morwick.Core.Converter.Longitude", u"LongitudeConverter Class", kBoth, 0,
                   &Publish<ILongitudeConverter, LongitudeConverter>},
    ComponentClass{u"AzimuthConverter", u"{8E8975BF-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.Azimuth",
                   u"AzimuthConverter Class", kBoth, 0, &Publish<IAzimuthConverter, AzimuthConverter>},
    ComponentClass{u"EnumConverter", u"{8E8975C6-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.Enum",
                   u"EnumConverter Class", kBoth, 0, &Publish<IEnumConverter, EnumConverter>},
    ComponentClass{u"AreaConverter", u"{8E8975BD-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.Area",
                   u"AreaConverter Class", kBoth, 0, &Publish<IAreaConverter, AreaConverter>},
    ComponentClass{u"SpeedConverter", u"{8E8975D5-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.Speed",
                   u"SpeedConverter Class", kBoth, 0, &Publish<ISpeedConverter, SpeedConverter>},
    ComponentClass{u"DurationConverter", u"{8E8975C4-F6C3-11d2-8811-00104B1571AA}", u"Morwick.Core.Converter.Duration",
                   u"DurationConverter Class", kBoth, 0, &Publish<IDurationConverter, DurationConverter>},
    ComponentClass{u"AngleEdit", u"{CEAD7381-D62C-4CB5-BEB9-3DD00FF5227E}", u"Morwick.Converter.AngleEdit",
                   u"Angle Edit Control", kApartment, 124, &Publish<IAngleEdit, AngleEdit>},
    ComponentClass{u"AreaEdit", u"{CEAD7382-D62C-4CB5-BEB9-3DD00FF5227E}", u"Morwick.Converter.AreaEdit",
                   u"Area Edit Control", kApartment, 129, &Publish<IAreaEdit, AreaEdit>},
    ComponentClass{u"AzimuthEdit", u"{CEAD7383-D62C-4CB5-BEB9-3DD00FF5227E}", u"Morwick.Converter.AzimuthEdit",
                   u"Azimuth Edit Control", kApartment, 127, &Publish<IAzimuthEdit, AzimuthEdit>},
    ComponentClass{u"DateTimeEdit", u"{CEAD7384-D62C-4CB5-BEB9-3DD00FF5227E}", u"Morwick.Converter.DateTimeEdit",
                   u"DateTime Edit Control", kApartment, 148, &Publish<IDateTimeEdit, DateTimeEdit>},
    ComponentClass{u"DurationEdit", u"{CEAD7385-D62C-4CB5-BEB9-3DD00FF5227E}", u"Morwick.Converter.DurationEdit",
                   u"Duration Edit Control", kApartment, 140, &Publish<IDurationEdit, DurationEdit>},
    ComponentClass{u"LatitudeEdit", u"{CEAD7380-D62C-4CB5-BEB9-3DD00FF5227E}", u"Morwick.Converter.LatitudeEdit",
                   u"Latitude Edit Control", kApartment, 122, &Publish<ILatitudeEdit, LatitudeEdit>},
    ComponentClass{u"LengthEdit", u"{CEAD7389-D62C-4CB5-BEB9-3DD00FF5227E}", u"Morwick.Converter.LengthEdit",
                   u"Length Edit Control", kApartment, 138, &Publish<ILengthEdit, LengthEdit>},
    ComponentClass{u"LongitudeEdit", u"{68094AC9-15AF-4904-B472-422BF207122F}", u"Morwick.Converter.LongitudeEdit",
                   u"Longitude Edit Control", kApartment, 123, &Publish<ILongitudeEdit, LongitudeEdit>},
    ComponentClass{u"RealEdit", u"{CEAD738A-D62C-4CB5-BEB9-3DD00FF5227E}", u"Morwick.Converter.RealEdit",
                   u"Real Edit Control", kApartment, 142, &Publish<IRealEdit, RealEdit>},
    ComponentClass{u"SpeedEdit", u"{CEAD738B-D62C-4CB5-BEB9-3DD00FF5227E}", u"Morwick.Converter.SpeedEdit",
                   u"Speed Edit Control", kApartment, 144, &Publish<ISpeedEdit, SpeedEdit>},
    ComponentClass{u"StationingEdit", u"{CEAD738C-D62C-4CB5-BEB9-3DD00FF5227E}", u"Morwick.Converter.StationingEdit",
                   u"Stationing Edit Control", kApartment, 146, &Publish<IStationingEdit, StationingEdit>},
};

/// The path of the library, which the class key names as its server.
QString ModulePath() {
  return JoinPath(LibraryFolder(), kLibraryFile.toString());
}

// The braces are part of the identifier: RealConverter's key ends in
// CLSID\{8E8975D9-F6C3-11d2-8811-00104B1571AA}.
QString ClassKey(const ComponentClass& entry) {
  return kClassesRoot.toString() + "\\CLSID\\" + entry.classId.toString();
}

QString ProgramIdKey(const QString& programId) {
  return kClassesRoot.toString() + '\\' + programId;
}

/// The writes of one class's registration, in order; false at the first that fails.
class ClassRegistration {
 public:
  ClassRegistration(Registry& registry, const ComponentClass& entry) : m_registry(registry), m_entry(entry) {}

  bool Write() {
    const QString programId = m_entry.programId.toString();
    const QString versioned = VersionedProgramId(m_entry);
    const QString classKey = ClassKey(m_entry);
    const QString friendly = m_entry.friendlyName.toString();
    const QString classId = m_entry.classId.toString();
    const QString module = ModulePath();
    const bool control = m_entry.threading == ThreadingModel::Apartment;
    // The && chain stops at the first false, leaving the earlier steps done. The class key is
    // deleted before anything is put under it, so entries of an earlier registration do not
    // survive; moved further down, the deletion would take the new entries with it. A false from
    // DeleteKey ends the chain like a failed write.
    const bool written =
        Default(ProgramIdKey(versioned), friendly) && Default(ProgramIdKey(versioned) + "\\CLSID", classId) &&
        Default(ProgramIdKey(programId), friendly) && Default(ProgramIdKey(programId) + "\\CLSID", classId) &&
        Default(ProgramIdKey(programId) + "\\CurVer", versioned) && m_registry.DeleteKey(classKey) &&
        Default(classKey, friendly) && Default(classKey + "\\ProgID", versioned) &&
        Default(classKey + "\\VersionIndependentProgID", programId) &&
        m_registry.CreateKey(classKey + "\\Programmable") && Default(classKey + "\\InprocServer32", module) &&
        m_registry.Set(classKey + "\\InprocServer32", "ThreadingModel", QString(control ? "Apartment" : "Both")) &&
        Default(classKey + "\\TypeLib", kTypeLibraryId.toString());
    return written && (!control || WriteControlKeys(classKey, module));
  }

 private:
  // An empty value name addresses the default value of the key, where COM looks for the server
  // path, the class identifier and the like.
  bool Default(const QString& key, const QString& value) { return m_registry.Set(key, QString(), value); }

  /// What containers read of a control: that it is one, its toolbox picture, how it activates, its version.
  bool WriteControlKeys(const QString& classKey, const QString& module) {
    constexpr QStringView kActivateWhenVisibleInsideOut = u"131473";
    // For AngleEdit the toolbox entry is the library path followed by ", 124", the picture's
    // number from the class table.
    return m_registry.CreateKey(classKey + "\\Control") && m_registry.CreateKey(classKey + "\\Insertable") &&
           Default(classKey + "\\ToolboxBitmap32", module + ", " + QString::number(m_entry.toolboxBitmap)) &&
           Default(classKey + "\\MiscStatus", "0") &&
           Default(classKey + "\\MiscStatus\\1", kActivateWhenVisibleInsideOut.toString()) &&
           Default(classKey + "\\Version", "3.0");
  }

  Registry& m_registry;
  const ComponentClass& m_entry;
};

// The plain and the versioned identifier go through the same publish function, so a caller may use
// either; both must be withdrawn for the class to stop being creatable.
void PublishClass(const ComponentClass& entry, bool available) {
  entry.publish(entry.programId.toString(), available);
  entry.publish(VersionedProgramId(entry), available);
}

}  // namespace

LiveObject::LiveObject() {
  ++liveObjects;
}

// LiveObject is the first member of ConverterCore and is therefore destroyed after the engine and
// the lock, so the count falls only when those are gone.
LiveObject::~LiveObject() {
  --liveObjects;
}

// The counters are read one after the other, so the answer describes the moment of the call and
// does not keep a new object from being made afterwards.
bool CanUnloadNow() {
  return liveObjects == 0 && serverLocks == 0;
}

// Calls must be paired. Two locks need two releases, and a release without a lock would leave the
// count at -1, which CanUnloadNow does not take for zero.
void LockServer(bool lock) {
  serverLocks += lock ? 1 : -1;
}

std::span<const ComponentClass> ComponentClasses() {
  return kClasses;
}

QString VersionedProgramId(const ComponentClass& componentClass) {
  return componentClass.programId.toString() + kVersionSuffix.toString();
}

Result RegisterServer() {
  Registry& registry = Registry::Machine();
  Registry::Batch batch(registry);
  for (const ComponentClass& entry : kClasses) {
    // The writes come before the publishing, so a class whose keys could not be written is not
    // made creatable by this call. The classes after it are not tried.
    if (!ClassRegistration(registry, entry).Write()) {
      // The classes before this one stay registered; the failure of this one is what is returned.
      std::ignore = batch.Commit();
      return Result::Fail;
    }
    PublishClass(entry, true);
  }
  // Fail can also come from here, when every class was written and published but the batch could
  // not be committed.
  return batch.Commit() ? Result::Ok : Result::Fail;
}

Result UnregisterServer() {
  Registry& registry = Registry::Machine();
  Registry::Batch batch(registry);
  for (const ComponentClass& entry : kClasses) {
    // The factories go before the keys, so the program identifiers stop creating objects first.
    // Objects that already exist are not touched and go on counting as live.
    PublishClass(entry, false);
    // Unregistering always succeeds, as installers expect: a key that is missing or stays names a class that is gone.
    std::ignore = registry.DeleteKey(ProgramIdKey(VersionedProgramId(entry)));
    std::ignore = registry.DeleteKey(ProgramIdKey(entry.programId.toString()));  // always succeeds, as above
    std::ignore = registry.DeleteKey(ClassKey(entry));                           // always succeeds, as above
  }
  // Unregistering always succeeds, as above: a key that stays names a class that is gone.
  std::ignore = batch.Commit();
  return Result::Ok;
}

}  // namespace valueconv

/*
 * Saves and restores the control's state in two forms: a binary stream, which can also lie as one
 * entry in a storage map, and a bag of named values. Both walk the same property table, which
 * gives each property a name, a kind and a setter. Numbers travel through a double, while fonts
 * and pictures are written straight from the control's fields. The stream carries type tags but no
 * names, so the table's order is part of its format. A load passes the values to the control's
 * setters, then marks the control initialised and unchanged.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <QBuffer>
#include <QFont>
#include <QPixmap>

#include "globe/globe_view.h"
#include "platform/files/bytes.h"
#include "platform/files/font_stream.h"

namespace globe {
namespace {

// Load accepts this version and lower ones and reads them all with the same layout, so a change of
// layout needs a branch there as well as a new number.
constexpr std::uint32_t kStreamVersion = 0x0300;
constexpr auto kContentsStream = "Contents";

// Variant types of the stream.
enum class VariantType : std::uint16_t { Int16 = 2, Int32 = 3, Double = 5, Dispatch = 9, Bool = 11, UInt32 = 19 };

using ClassId = StreamClassId;
// The standard picture object, in the byte order of a stream.
constexpr ClassId kStandardPicture{0x04, 0x52, 0xE3, 0x0B, 0x91, 0x8F, 0xCE, 0x11,
                                   0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51};

// The standard picture's own data: a marker, the size of the image file that follows, and the file.
constexpr std::uint32_t kPictureMarker = 0x0000746C;

void WriteFont(ByteWriter& out, const std::shared_ptr<QFont>& font) {
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(VariantType::Dispatch));
  WriteFontObject(out, font);
}

// A missing or null picture is stored as the dispatch tag and the empty class id alone, with no
// marker or size after it; ReadValue then leaves the picture null.
void WritePicture(ByteWriter& out, const std::shared_ptr<QPixmap>& picture) {
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(VariantType::Dispatch));
  if (!picture || picture->isNull()) {
    WriteClassId(out, kNoObjectClass);
    return;
  }
  // The image is encoded in memory first because its size goes ahead of its bytes.
  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  picture->save(&buffer, "BMP");
  WriteClassId(out, kStandardPicture);
  out.Write<std::uint32_t>(kPictureMarker);
  out.Write<std::uint32_t>(static_cast<std::uint32_t>(file.size()));
  out.WriteBytes(file);
}

// Expects the class id to be read already. A size the reader refuses and bytes that are no image
// both give null, which ReadValue turns into a failed read.
std::shared_ptr<QPixmap> ReadPictureData(ByteReader& in) {
  if (in.Read<std::uint32_t>() != kPictureMarker) in.Fail();
  const auto size = in.Read<std::uint32_t>();
  if (!in.Expect(size, 1)) return nullptr;
  auto picture = std::make_shared<QPixmap>();
  if (!picture->loadFromData(in.ReadBytes(size).toByteArray())) return nullptr;
  return picture;
}

/// A value read from the stream, as the setters take it.
struct StreamValue {
  // Only the member that matches the stored type is filled; the others keep these defaults. A
  // double holds every 32-bit integer exactly, so 4294967295 passes through unchanged.
  double number = 0.0;
  std::shared_ptr<QFont> font;
  std::shared_ptr<QPixmap> picture;
};

// The tag in the stream picks the type, not the kind of the property being loaded, so a whole
// number may arrive as Int16, Int32 or UInt32 alike.
bool ReadValue(ByteReader& in, StreamValue& value) {
  switch (static_cast<VariantType>(in.Read<std::uint16_t>())) {
    case VariantType::Int16:
    case VariantType::Bool:
      // Read as signed, so the stored bits 0xFFFF come back as -1, not 65535.
      value.number = in.Read<std::int16_t>();
      break;
    case VariantType::Int32:
      value.number = in.Read<std::int32_t>();
      break;
    case VariantType::UInt32:
      value.number = in.Read<std::uint32_t>();
      break;
    case VariantType::Double:
      value.number = in.Read<double>();
      break;
    case VariantType::Dispatch: {
      const ClassId id = ReadClassId(in);
      if (id == kStandardFontClass) {
        value.font = ReadFontData(in);
        if (!value.font) in.Fail();
      } else if (id == kStandardPicture) {
        value.picture = ReadPictureData(in);
        if (!value.picture) in.Fail();
      } else if (id != kNoObjectClass) {
        // The empty class id passes and leaves both pointers null; another class fails, since
        // without its length the next value can't be found.
        in.Fail();
      }
      break;
    }
    default:
      in.Fail();
  }
  return in.Ok();
}

/// One persisted property: its name, how it is stored, and how it is read from and written to the control.
struct PersistedProperty {
  const char* name;
  enum class Kind { Color, Int32, Bool, Double, Font, Picture } kind;
  // Empty for Font and Picture, where a call would throw, so both Save methods branch on the kind
  // and take font_ and mouseIcon_ instead.
  std::function<double(const GlobeView&)> get;
  std::function<Result(GlobeView&, const StreamValue&)> set;
};

// Value is deduced from both member pointers, so getter and setter must agree on the type. The
// setter casts the double back, which cuts off a fraction: 2.7 becomes 2 for an integer property.
template <typename Value>
PersistedProperty Number(const char* name, PersistedProperty::Kind kind, Value (GlobeView::*get)() const,
                         Result (GlobeView::*set)(Value)) {
  return {name, kind, [get](const GlobeView& view) { return static_cast<double>((view.*get)()); },
          [set](GlobeView& view, const StreamValue& value) { return (view.*set)(static_cast<Value>(value.number)); }};
}

const std::vector<PersistedProperty>& PropertyMap() {
  using Kind = PersistedProperty::Kind;
  // Built once, on first use. The stream matches values to entries by position alone, so moving,
  // inserting or removing an entry shifts the later values of streams already stored. The bag goes
  // by name and doesn't depend on the order.
  static const std::vector<PersistedProperty> map = {
      Number("BackColor", Kind::Color, &GlobeView::BackColor, &GlobeView::SetBackColor),
      Number("BackStyle", Kind::Int32, &GlobeView::BackStyle, &GlobeView::SetBackStyle),
      Number("DrawWidth", Kind::Int32, &GlobeView::DrawWidth, &GlobeView::SetDrawWidth),
      {"Font", Kind::Font, nullptr,
       [](GlobeView& view, const StreamValue& v) { return view.SetFontByReference(v.font); }},
      Number("ForeColor", Kind::Color, &GlobeView::ForeColor, &GlobeView::SetForeColor),
      Number("Enabled", Kind::Bool, &GlobeView::Enabled, &GlobeView::SetEnabled),
      Number("TabStop", Kind::Bool, &GlobeView::TabStop, &GlobeView::SetTabStop),
      Number("BorderVisible", Kind::Bool, &GlobeView::BorderVisible, &GlobeView::SetBorderVisible),
      Number("Appearance", Kind::Int32, &GlobeView::Appearance, &GlobeView::SetAppearance),
      Number("MousePointer", Kind::Int32, &GlobeView::MousePointer, &GlobeView::SetMousePointer),
      {"MouseIcon", Kind::Picture, nullptr,
       [](GlobeView& view, const StreamValue& v) { return view.SetMouseIconByReference(v.picture); }},
      Number("CentralLatitude", Kind::Double, &GlobeView::CentralLatitude, &GlobeView::SetCentralLatitude),
      Number("CentralLongitude", Kind::Double, &GlobeView::CentralLongitude, &GlobeView::SetCentralLongitude),
      Number("ZoomFactor", Kind::Double, &GlobeView::ZoomFactor, &GlobeView::SetZoomFactor),
      Number("WaterColor", Kind::Color, &GlobeView::WaterColor, &GlobeView::SetWaterColor),
      Number("LandColor", Kind::Color, &GlobeView::LandColor, &GlobeView::SetLandColor),
      Number("GridColor", Kind::Color, &GlobeView::GridColor, &GlobeView::SetGridColor),
      Number("Alignment", Kind::Int32, &GlobeView::Alignment, &GlobeView::SetAlignment),
  };
  return map;
}

constexpr auto kExtentWidth = "_cx";
constexpr auto kExtentHeight = "_cy";

}  // namespace

Result GlobeView::InitNew() {
  if (initialised_) return Result::Unexpected;
  // The three switches are carried across ApplyDefaults, so a choice made before initialisation
  // survives it.
  const std::int32_t rivers = showRivers_;
  const std::int32_t national = showNationalBorders_;
  const std::int32_t state = showStateBorders_;
  ApplyDefaults();
  showRivers_ = rivers;
  showNationalBorders_ = national;
  showStateBorders_ = state;
  rebuildNeeded_ = true;
  paletteNeeded_ = true;
  initialised_ = true;
  return Result::Ok;
}

Result GlobeView::Save(QByteArray& stream, bool clearDirty) {
  ByteWriter out;
  out.Write<std::uint32_t>(kStreamVersion);
  out.Write<std::uint32_t>(extentWidth_);
  out.Write<std::uint32_t>(extentHeight_);
  for (const PersistedProperty& property : PropertyMap()) {
    using Kind = PersistedProperty::Kind;
    switch (property.kind) {
      case Kind::Color:
        out.Write<std::uint16_t>(static_cast<std::uint16_t>(VariantType::UInt32));
        out.Write<std::uint32_t>(static_cast<std::uint32_t>(property.get(*this)));
        break;
      case Kind::Int32:
        out.Write<std::uint16_t>(static_cast<std::uint16_t>(VariantType::Int32));
        out.Write<std::int32_t>(static_cast<std::int32_t>(property.get(*this)));
        break;
      case Kind::Bool:
        out.Write<std::uint16_t>(static_cast<std::uint16_t>(VariantType::Bool));
        out.Write<std::int16_t>(static_cast<std::int16_t>(property.get(*this)));
        break;
      case Kind::Double:
        out.Write<std::uint16_t>(static_cast<std::uint16_t>(VariantType::Double));
        out.Write<double>(property.get(*this));
        break;
      case Kind::Font:
        WriteFont(out, font_);
        break;
      case Kind::Picture:
        WritePicture(out, mouseIcon_);
        break;
    }
  }
  stream = out.Bytes();
  if (clearDirty) dirty_ = false;
  return Result::Ok;
}

// Works only on a control not yet initialised. Setters run as values are read, so a failure midway
// leaves the extent and the earlier properties changed, without marking the control initialised.
Result GlobeView::Load(const QByteArray& stream) {
  if (initialised_) return Result::Unexpected;
  ByteReader in(stream);
  const auto version = in.Read<std::uint32_t>();
  if (!in.Ok() || version > kStreamVersion) return Result::Fail;
  const auto width = in.Read<std::uint32_t>();
  const auto height = in.Read<std::uint32_t>();
  if (!in.Ok()) return Result::Fail;
  SetExtent(width, height);
  for (const PersistedProperty& property : PropertyMap()) {
    StreamValue value;
    if (!ReadValue(in, value)) return Result::Fail;
    if (const Result set = property.set(*this, value); !Succeeded(set)) return set;
  }
  initialised_ = true;
  // Cleared after the last setter, so changes made by loading don't count as unsaved.
  dirty_ = false;
  return Result::Ok;
}

Result GlobeView::SaveToStorage(QMap<QString, QByteArray>& storage) {
  return Save(storage[kContentsStream]);
}

Result GlobeView::LoadFromStorage(const QMap<QString, QByteArray>& storage) {
  const auto contents = storage.find(kContentsStream);
  // Agrees with Load, which checks for an initialised control before it looks at the data.
  if (contents == storage.end()) return initialised_ ? Result::Unexpected : Result::Fail;
  return Load(*contents);
}

Result GlobeView::Save(PropertyBag& bag, bool clearDirty) {
  bag[kExtentWidth] = extentWidth_;
  bag[kExtentHeight] = extentHeight_;
  for (const PersistedProperty& property : PropertyMap()) {
    using Kind = PersistedProperty::Kind;
    switch (property.kind) {
      case Kind::Color:
        bag[property.name] = static_cast<std::uint32_t>(property.get(*this));
        break;
      case Kind::Int32:
      case Kind::Bool:
        bag[property.name] = static_cast<std::int32_t>(property.get(*this));
        break;
      case Kind::Double:
        bag[property.name] = property.get(*this);
        break;
      case Kind::Font:
        // An absent font still gets an entry, with an invalid value. On load that passes null to
        // the setter, whereas a name missing from the bag leaves the current font alone.
        bag[property.name] = font_ ? QVariant(*font_) : QVariant();
        break;
      case Kind::Picture:
        bag[property.name] = mouseIcon_ ? QVariant(*mouseIcon_) : QVariant();
        break;
    }
  }
  if (clearDirty) dirty_ = false;
  return Result::Ok;
}

// Unlike the stream form, this runs on an initialised control too and accepts a bag with only some
// of the properties; the extent changes only if both its values are present.
Result GlobeView::Load(const PropertyBag& bag) {
  if (bag.contains(kExtentWidth) && bag.contains(kExtentHeight)) {
    SetExtent(bag[kExtentWidth].toUInt(), bag[kExtentHeight].toUInt());
  }
  for (const PersistedProperty& property : PropertyMap()) {
    const auto entry = bag.find(property.name);
    if (entry == bag.end()) continue;  // a property the bag lacks keeps its value
    StreamValue value;
    if (property.kind == PersistedProperty::Kind::Font) {
      if (entry->canConvert<QFont>()) value.font = std::make_shared<QFont>(entry->value<QFont>());
    } else if (property.kind == PersistedProperty::Kind::Picture) {
      if (entry->canConvert<QPixmap>()) value.picture = std::make_shared<QPixmap>(entry->value<QPixmap>());
    } else {
      bool ok = false;
      // Text that spells a number is accepted, so "12" gives 12.0; a value with no numeric reading
      // ends the load with the earlier properties already set.
      value.number = entry->toDouble(&ok);
      if (!ok) return Result::Fail;
    }
    if (const Result set = property.set(*this, value); !Succeeded(set)) return set;
  }
  initialised_ = true;
  dirty_ = false;
  return Result::Ok;
}

std::vector<PropertyPage> GlobeView::PropertyPages() {
  return {PropertyPage::Color, PropertyPage::Font, PropertyPage::Picture};
}

// Only stores the numbers, without touching dirty_ or asking for a rebuild.
void GlobeView::SetExtent(std::uint32_t width, std::uint32_t height) {
  extentWidth_ = width;
  extentHeight_ = height;
}

QSize GlobeView::Extent() const {
  return {static_cast<int>(extentWidth_), static_cast<int>(extentHeight_)};
}

}  // namespace globe

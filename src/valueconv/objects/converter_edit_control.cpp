/*
 * Holds the state that the edit controls have in common and saves and restores it. Property
 * changes pass through Put, which asks the sinks for leave, stores the value, marks the control as
 * changed, tells the sinks and repaints. Save writes a version, the extent and the properties in a
 * fixed order, each led by its variant type; Load reads in the same order and sets the properties
 * through the same setters, so sinks are asked and told during loading too. Keys and focus changes
 * are passed to the site, if there is one.
 */
#include "valueconv/objects/converter_edit_control.h"

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>

#include "platform/files/bytes.h"
#include "platform/files/font_stream.h"

namespace valueconv {
namespace {

constexpr std::uint32_t kStreamVersion = 0x300;
constexpr auto kContentsStream = "Contents";
/// Two inches in HIMETRIC.
constexpr std::uint32_t kDefaultExtent = 5080;
// The high bit marks an OLE colour as an index into the system colours, here 5 and 8, and not as
// an RGB value.
constexpr platform::OleColor kSystemWindow = 0x80000005;
constexpr platform::OleColor kSystemWindowText = 0x80000008;

// The variant types of the saved state.
enum class VariantType : std::uint16_t {
  // The numbers are OLE's own and stand in saved streams, so they cannot be renumbered. Save uses
  // only UInt32, Bool, Text and Dispatch; the others are understood when reading.
  Int16 = 2,
  Int32 = 3,
  Float = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  Text = 8,
  Dispatch = 9,
  Error = 10,
  Bool = 11,
  Unknown = 13,
  Int8 = 16,
  UInt8 = 17,
  UInt16 = 18,
  UInt32 = 19,
  Int64 = 20,
  UInt64 = 21,
  Int = 22,
  UInt = 23,
};

/// A property as the saved state holds it.
struct StreamValue {
  enum class Kind { Number, Text, Object } kind = Kind::Number;
  double number = 0;
  QString text;
  std::shared_ptr<QFont> font;
};

// A Bool takes two bytes and any other type four, so only Bool and 32-bit types may be passed.
// Another width would put ReadValue out of step with the stream.
void WriteNumber(platform::ByteWriter& out, VariantType type, std::int64_t value) {
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(type));
  if (type == VariantType::Bool) {
    out.Write<std::int16_t>(static_cast<std::int16_t>(value));
  } else {
    out.Write<std::uint32_t>(static_cast<std::uint32_t>(value));
  }
}

/// A byte count that includes the terminator, then the UTF-16 text and its terminator; a null text is the count 0.
void WriteText(platform::ByteWriter& out, const QString& text) {
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(VariantType::Text));
  if (text.isNull()) {
    out.Write<std::uint32_t>(0);
    return;
  }
  // For "ab" the count is (2 + 1) * 2 = 6. An empty text has the count 2, for its terminator
  // alone, which keeps it apart from a null one.
  out.Write<std::uint32_t>(static_cast<std::uint32_t>((text.size() + 1) * sizeof(char16_t)));
  out.WriteUtf16(text);
  out.Write<std::uint16_t>(0);
}

void WriteFont(platform::ByteWriter& out, const std::shared_ptr<QFont>& font) {
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(VariantType::Dispatch));
  platform::WriteFontObject(out, font);
}

std::optional<QString> ReadText(platform::ByteReader& in) {
  const auto bytes = in.Read<std::uint32_t>();
  if (bytes == 0) return QString();
  // The count comes from the stream, so it is tested before it sizes a read; an odd one cannot be
  // UTF-16.
  if (bytes % sizeof(char16_t) != 0 || !in.Expect(bytes, 1)) return std::nullopt;
  QString text = in.ReadUtf16(bytes / sizeof(char16_t));
  if (!in.Ok()) return std::nullopt;
  if (text.endsWith(QChar(0))) text.chop(1);
  return text;
}

bool ReadValue(platform::ByteReader& in, StreamValue& value) {
  // The tag decides how many bytes follow and whether they are signed. A tag that is not listed
  // falls to the text case.
  switch (static_cast<VariantType>(in.Read<std::uint16_t>())) {
    case VariantType::Int8:
      value.number = in.Read<std::int8_t>();
      break;
    case VariantType::UInt8:
      value.number = in.Read<std::uint8_t>();
      break;
    case VariantType::Int16:
    case VariantType::Bool:
      value.number = in.Read<std::int16_t>();
      break;
    case VariantType::UInt16:
      value.number = in.Read<std::uint16_t>();
      break;
    case VariantType::Int32:
    case VariantType::Int:
    case VariantType::Error:
      value.number = in.Read<std::int32_t>();
      break;
    case VariantType::UInt32:
    case VariantType::UInt:
      value.number = in.Read<std::uint32_t>();
      break;
    case VariantType::Float:
      value.number = in.Read<float>();
      break;
    case VariantType::Double:
    case VariantType::Date:
      value.number = in.Read<double>();
      break;
    case VariantType::Currency:
      // Currency is a 64-bit integer in ten-thousandths: 12345 is 1.2345.
      value.number = static_cast<double>(in.Read<std::int64_t>()) / 10000.0;
      break;
    case VariantType::Int64:
      value.number = static_cast<double>(in.Read<std::int64_t>());
      break;
    case VariantType::UInt64:
      value.number = static_cast<double>(in.Read<std::uint64_t>());
      break;
    case VariantType::Dispatch:
    case VariantType::Unknown: {
      value.kind = StreamValue::Kind::Object;
      const platform::StreamClassId id = platform::ReadClassId(in);
      if (id == platform::kStandardFontClass) {
        value.font = platform::ReadFontData(in);
      } else if (id != platform::kNoObjectClass) {
        // Failing the reader makes the test at the end return false. The class for no object is
        // accepted and leaves the font null.
        in.Fail();  // an object of a kind that the control cannot read
      }
      break;
    }
    default: {
      value.kind = StreamValue::Kind::Text;
      const std::optional<QString> text = ReadText(in);
      if (!text) return false;
      value.text = *text;
    }
  }
  // The numeric cases do not check their reads; this one test covers them, so the value must not
  // be used when it is false.
  return in.Ok();
}

/// One saved property: how it is written, and how a value read back is set as a host would.
struct SavedProperty {
  EditProperty property;
  void (*write)(platform::ByteWriter& out, const EditControlBase& control);
  Result (*set)(EditControlBase& control, const StreamValue& value);
};

Result SetNumber(const StreamValue& value, const std::function<Result(double)>& set) {
  return value.kind == StreamValue::Kind::Number ? set(value.number) : Result::Fail;
}

constexpr SavedProperty kBackColor{
    EditProperty::BackColor,
    [](platform::ByteWriter& out, const EditControlBase& c) { WriteNumber(out, VariantType::UInt32, c.BackColor()); },
    [](EditControlBase& c, const StreamValue& v) {
      return SetNumber(v, [&](double n) { return c.SetBackColor(static_cast<platform::OleColor>(n)); });
    }};
constexpr SavedProperty kBorderVisible{
    EditProperty::BorderVisible,
    [](platform::ByteWriter& out, const EditControlBase& c) { WriteNumber(out, VariantType::Bool, c.BorderVisible()); },
    [](EditControlBase& c, const StreamValue& v) {
      return SetNumber(v, [&](double n) { return c.SetBorderVisible(ToVariantBool(n != 0)); });
    }};
constexpr SavedProperty kCaption{
    EditProperty::Caption, [](platform::ByteWriter& out, const EditControlBase& c) { WriteText(out, c.Caption()); },
    [](EditControlBase& c, const StreamValue& v) {
      if (v.kind == StreamValue::Kind::Object) return Result::Fail;
      return c.SetCaption(v.kind == StreamValue::Kind::Text ? v.text : QString::number(v.number));
    }};
constexpr SavedProperty kEnabled{
    EditProperty::Enabled,
    [](platform::ByteWriter& out, const EditControlBase& c) { WriteNumber(out, VariantType::Bool, c.Enabled()); },
    [](EditControlBase& c, const StreamValue& v) {
      return SetNumber(v, [&](double n) { return c.SetEnabled(ToVariantBool(n != 0)); });
    }};
constexpr SavedProperty kFont{
    EditProperty::Font, [](platform::ByteWriter& out, const EditControlBase& c) { WriteFont(out, c.Font()); },
    [](EditControlBase& c, const StreamValue& v) {
      // Handed over by reference, without the copy that SetFont would make; a null font, read for
      // no object, is passed on as well.
      return v.kind == StreamValue::Kind::Object ? c.SetFontByReference(v.font) : Result::Fail;
    }};
constexpr SavedProperty kForeColor{
    EditProperty::ForeColor,
    [](platform::ByteWriter& out, const EditControlBase& c) { WriteNumber(out, VariantType::UInt32, c.ForeColor()); },
    [](EditControlBase& c, const StreamValue& v) {
      return SetNumber(v, [&](double n) { return c.SetForeColor(static_cast<platform::OleColor>(n)); });
    }};
constexpr SavedProperty kValid{
    EditProperty::Valid,
    [](platform::ByteWriter& out, const EditControlBase& c) { WriteNumber(out, VariantType::Bool, c.Valid()); },
    [](EditControlBase& c, const StreamValue& v) {
      return SetNumber(v, [&](double n) { return c.SetValid(ToVariantBool(n != 0)); });
    }};

// The stream holds no property names, so the place in this order is what identifies a value;
// inserting, removing or moving an entry makes existing streams unreadable or wrongly assigned.
// Both arrays have the same length and thus one type, which the choice between them in Save and
// Load relies on.
constexpr std::array kSavedOrder{kBackColor, kBorderVisible, kCaption, kEnabled, kFont, kForeColor, kValid};
constexpr std::array kSavedOrderFontLast{kBackColor, kBorderVisible, kCaption, kEnabled, kForeColor, kValid, kFont};

}  // namespace

EditBoxColors EditColors(platform::OleColor foreColor, platform::OleColor backColor) {
  const QPalette palette = QGuiApplication::palette();
  return {platform::TranslateOleColor(foreColor).value_or(palette.color(QPalette::Text)),
          platform::TranslateOleColor(backColor).value_or(palette.color(QPalette::Base))};
}

// The fontLast choice is part of the stream layout: the control that loads a stream must have been
// made with the same value as the one that saved it.
EditControlBase::EditControlBase(bool fontLast)
    : m_backColor(kSystemWindow),
      m_foreColor(kSystemWindowText),
      m_enabled(kTrue),
      m_borderVisible(kTrue),
      m_valid(kTrue),
      m_extentWidth(kDefaultExtent),
      m_extentHeight(kDefaultExtent),
      m_fontLast(fontLast) {}

template <typename Field, typename Value>
Result EditControlBase::Put(EditProperty property, Field& field, Value value) {
  // The sinks are asked before anything changes, so one refusal leaves the field and the changed
  // mark as they were.
  for (const auto& sink : m_sinks) {
    if (!sink->OnRequestEdit(property)) return Result::False;
  }
  field = std::move(value);
  m_dirty = true;
  // The sinks are told after the value is stored, so one that reads the property back gets the new
  // value. There is no comparison with the old one: setting an equal value also notifies and marks
  // the control as changed.
  for (const auto& sink : m_sinks) sink->OnChanged(property);
  if (QWidget* window = Window()) window->update();
  return Result::Ok;
}

Result EditControlBase::SetBackColor(platform::OleColor color) {
  const Result result = Put(EditProperty::BackColor, m_backColor, color);
  ApplyColors();
  return result;
}

Result EditControlBase::SetForeColor(platform::OleColor color) {
  const Result result = Put(EditProperty::ForeColor, m_foreColor, color);
  ApplyColors();
  return result;
}

// The control shares the caller's font object, so later changes to that object are seen here
// without passing through Put.
Result EditControlBase::SetFontByReference(std::shared_ptr<QFont> font) {
  return Put(EditProperty::Font, m_font, std::move(font));
}

// The control gets its own copy, which the caller's later changes do not reach; null stays null.
Result EditControlBase::SetFont(const std::shared_ptr<QFont>& font) {
  return Put(EditProperty::Font, m_font, font ? std::make_shared<QFont>(*font) : nullptr);
}

Result EditControlBase::SetEnabled(VariantBool enabled) {
  return Put(EditProperty::Enabled, m_enabled, enabled);
}

Result EditControlBase::SetCaption(const QString& caption) {
  return Put(EditProperty::Caption, m_caption, caption);
}

Result EditControlBase::SetBorderVisible(VariantBool visible) {
  return Put(EditProperty::BorderVisible, m_borderVisible, visible);
}

Result EditControlBase::SetValid(VariantBool valid) {
  return Put(EditProperty::Valid, m_valid, valid);
}

std::vector<EditPropertyPage> EditControlBase::PropertyPages() {
  return {EditPropertyPage::Color, EditPropertyPage::Font};
}

void EditControlBase::SetExtent(std::uint32_t width, std::uint32_t height) {
  m_extentWidth = width;
  m_extentHeight = height;
}

QSize EditControlBase::Extent() const {
  return {static_cast<int>(m_extentWidth), static_cast<int>(m_extentHeight)};
}

Result EditControlBase::Save(QByteArray& stream, bool clearDirty) {
  platform::ByteWriter out;
  out.Write<std::uint32_t>(kStreamVersion);
  out.Write<std::uint32_t>(m_extentWidth);
  out.Write<std::uint32_t>(m_extentHeight);
  for (const SavedProperty& saved : m_fontLast ? kSavedOrderFontLast : kSavedOrder) saved.write(out, *this);
  stream = out.Bytes();
  // A caller that only wants a copy of the state passes false, and the control goes on counting as
  // changed.
  if (clearDirty) m_dirty = false;
  return Result::Ok;
}

Result EditControlBase::Load(const QByteArray& stream) {
  platform::ByteReader in(stream);
  const auto version = in.Read<std::uint32_t>();
  if (!in.Ok() || version > kStreamVersion) return Result::Fail;
  const auto width = in.Read<std::uint32_t>();
  const auto height = in.Read<std::uint32_t>();
  if (!in.Ok()) return Result::Fail;
  SetExtent(width, height);
  for (const SavedProperty& saved : m_fontLast ? kSavedOrderFontLast : kSavedOrder) {
    // Made anew for each property, so a kind or font from the one before cannot carry over.
    StreamValue value;
    if (!ReadValue(in, value)) return Result::Fail;
    // Values take effect one by one. A failure here leaves the extent and the earlier properties
    // set as they were read.
    if (Failed(saved.set(*this, value))) return Result::Fail;
  }
  // The setters have marked the control as changed through Put; a freshly loaded one matches its
  // stream, so the mark is cleared last.
  m_dirty = false;
  return Result::Ok;
}

Result EditControlBase::SaveToStorage(QMap<QString, QByteArray>& storage) {
  return Save(storage[kContentsStream]);
}

Result EditControlBase::LoadFromStorage(const QMap<QString, QByteArray>& storage) {
  const auto contents = storage.find(kContentsStream);
  return contents == storage.end() ? Result::Fail : Load(*contents);
}

Result EditControlBase::TranslateAccelerator(const QKeyEvent& key) {
  const bool arrow =
      key.key() == Qt::Key_Left || key.key() == Qt::Key_Right || key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
  if (key.type() == QEvent::KeyPress && arrow) return Result::False;  // the caret moves in the edit box
  if (!m_site) return Result::False;
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  // The site takes the modifiers as bits: 1 for Shift, 2 for Control, 4 for Alt, so Control with
  // Alt is 6.
  const int shift = (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                    (modifiers & Qt::AltModifier ? 4 : 0);
  return m_site->TranslateAccelerator(key, shift) ? Result::Ok : Result::False;
}

QString EditControlBase::NormalizedCaption() {
  double value = 0;
  VariantBool success = kFalse;
  // Parsing must both not fail and report kTrue through success; otherwise, as when formatting
  // fails, the answer is a null text.
  if (Failed(ParseText(m_caption, value, success)) || success != kTrue) return QString();
  QString text;
  return Succeeded(FormatValue(value, text)) ? text : QString();
}

void EditControlBase::TellSiteOfFocus(bool gained) {
  if (m_site) m_site->OnFocus(gained);
}

}  // namespace valueconv

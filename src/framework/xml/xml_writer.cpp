/*
 * Turns text into XML markup and writes it to a buffered file, one element object at a time. The
 * element constructors run names through XmlValidName and text through XmlEscapeText, and send
 * finished lines to the file with WriteLine. An element that opens a tag keeps its name in
 * m_openName until its destructor closes it, so the lifetimes of the objects shape the document,
 * and the file must outlive them. Elements do not encode anything: EncodeXmlText is a separate
 * step that turns finished markup into the bytes of a code page.
 */
#include "framework/xml/xml_writer.h"

#include <algorithm>

#include <QStringDecoder>

#include "framework/files/buffered_file.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"
#include "platform/text/xml_encoding.h"

namespace framework {
namespace {

// The highest index at which a found "xml" still counts as reserved: "MyXml" has it at 2 and gets
// a "_" in front, "Data_xml" has it at 5 and does not.
constexpr qsizetype kLastReservedPrefixStart = 2;
constexpr char16_t kFirstBeyondAscii = 0x80;

// Looks at one UTF-16 unit at a time, so both halves of a surrogate pair fail and such a character
// becomes two "_" in XmlValidName.
bool IsNameCharacter(QChar character) {
  return character.isLetter() || character.isDigit() || character.isMark() || QStringView(u"_-.:").contains(character);
}

// The value was escaped when the attribute was constructed. Escaping it here again would turn
// "&amp;" into "&amp;amp;".
QString AttributeText(const CXmlAttribute& attribute) {
  return attribute.name + "=\"" + attribute.value + u'"';
}

}  // namespace

QString XmlEscapeText(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar character : text) {
    switch (character.unicode()) {
      case u'&':
        escaped += u"&amp;";
        break;
      case u'<':
        escaped += u"&lt;";
        break;
      case u'>':
        escaped += u"&gt;";
        break;
      case u'\'':
        escaped += u"&apos;";
        break;
      case u'"':
        escaped += u"&quot;";
        break;
      case u'\t':
      case u'\n':
        escaped += character;
        break;
      case u'\r':
        // A reader makes a line end of a carriage return as it stands, "\r\n" or alone, one line feed.
        escaped += u"&#13;";
        break;
      default:
        // Units below the blank, such as U+0001, become a blank; everything from the blank up
        // stays as it is.
        escaped += std::max(character, QChar(u' '));
    }
  }
  return escaped;
}

QByteArray EncodeXmlText(const QString& text, int codePage) {
  // A reader goes by the name the declaration gives, which may hold fewer letters than the code page: "GB2312" lacks
  // many of the Simplified Chinese code page's, and its bytes for them read as other letters. Each letter that the
  // declared encoding does not read back is written as a reference.
  if (std::ranges::all_of(text, [](QChar c) { return c.unicode() < kFirstBeyondAscii; })) return text.toLatin1();
  const QByteArray declared = platform::XmlEncodingName(codePage).toLatin1();
  const auto readsBack = [&](QByteArrayView bytes, QStringView original) {
    QStringDecoder decoder(declared.constData(), QStringDecoder::Flag::Stateless);
    // Without a Qt decoder for the declared name, the code page's own decoding is the test
    // instead.
    if (!decoder.isValid()) return platform::DecodeText(bytes, codePage) == original;
    const QString read = decoder.decode(bytes);
    return !decoder.hasError() && read == original;
  };
  QByteArray bytes = platform::EncodeText(text, codePage);
  // The whole text is tried first, and only a text that does not come back unchanged is taken
  // apart character by character.
  if (readsBack(bytes, text)) return bytes;
  bytes.clear();
  for (qsizetype at = 0; at < text.size();) {
    // A surrogate pair is handled as one character, so that it gives one reference with its full
    // number: U+1F600 becomes "&#x1F600;", not two halves.
    const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    const QStringView character = QStringView(text).sliced(at, length);
    const QByteArray encoded = platform::EncodeText(character, codePage);
    if (readsBack(encoded, character)) {
      bytes += encoded;
    } else {
      bytes += platform::Format("&#x%X;", character.toUcs4().value(0)).toLatin1();
    }
    at += length;
  }
  return bytes;
}

QString XmlValidName(const QString& text) {
  QString name = text;
  if (!std::ranges::all_of(text, IsNameCharacter)) std::ranges::replace_if(name, std::not_fn(IsNameCharacter), u'_');

  const qsizetype reservedAt = name.indexOf(u"XML", 0, Qt::CaseInsensitive);
  const bool reserved = reservedAt >= 0 && reservedAt <= kLastReservedPrefixStart;
  const bool beginsWell = !name.isEmpty() && (name.at(0).isLetter() || name.at(0) == u'_');
  // An empty text gives "_", and "1st" gives "_1st", since a digit may stand in a name but not
  // begin it.
  return reserved || !beginsWell ? u'_' + name : name;
}

CXmlAttribute::CXmlAttribute(QString attributeName, const QString& text)
    : name(std::move(attributeName)), value(XmlEscapeText(text)) {}

CXmlAttribute::CXmlAttribute(QString attributeName, double number)
    : name(std::move(attributeName)), value(Format("%lf", number)) {}

// Only a parent with an open tag adds a level. Below a parent that wrote nothing or a whole line,
// the depth starts at 0 again, however deep that parent is.
CXmlElement::CXmlElement(CFileCE& file, const CXmlElement* parent)
    : m_file(file), m_depth(parent != nullptr && !parent->m_openName.isEmpty() ? parent->m_depth + 1 : 0) {}

CXmlElement::CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name) : CXmlElement(file, parent) {
  m_openName = XmlValidName(name);
  WriteLine(u'<' + m_openName + u'>');
}

CXmlElement::CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name, const CXmlAttribute& attribute)
    : CXmlElement(file, parent, name, std::vector{attribute}) {}

CXmlElement::CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name,
                         const std::vector<CXmlAttribute>& attributes)
    : CXmlElement(file, parent) {
  m_openName = XmlValidName(name);
  QStringList texts;
  std::ranges::transform(attributes, std::back_inserter(texts), AttributeText);
  // The blank after the name is there even when the list is empty, which gives "<name >".
  WriteLine(u'<' + m_openName + u' ' + texts.join(u' ') + u'>');
}

CXmlElement::CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name,
                         const std::vector<CXmlAttribute>& attributes, SpacedTag)
    : CXmlElement(file, parent) {
  m_openName = XmlValidName(name);
  QString tag = u'<' + m_openName + u' ';
  for (const CXmlAttribute& attribute : attributes) tag += AttributeText(attribute) + u' ';
  WriteLine(tag + u'>');
}

CXmlElement::CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name, const QString& text)
    : CXmlElement(file, parent) {
  // The name stays in a local and m_openName stays empty, so the destructor adds no second end
  // tag.
  const QString tag = XmlValidName(name);
  WriteLine(u'<' + tag + u'>' + XmlEscapeText(text) + "</" + tag + u'>');
}

CXmlElement::CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name, const QString& attributeName,
                         const QString& attributeValue, const QString& text)
    : CXmlElement(file, parent) {
  const QString tag = XmlValidName(name);
  // Here the attribute's name is made valid too, while the constructors that take CXmlAttribute
  // write the name they are given.
  const QString attribute = AttributeText({XmlValidName(attributeName), attributeValue});
  WriteLine(u'<' + tag + u' ' + attribute + u'>' + XmlEscapeText(text) + "</" + tag + u'>');
}

CXmlElement::CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name, EmptyTag)
    : CXmlElement(file, parent) {
  WriteLine(u'<' + XmlValidName(name) + "/>");
}

CXmlElement::~CXmlElement() {
  // Children must be destroyed before their parent, or their end tags land after its own. Nested
  // scopes see to that.
  if (!m_openName.isEmpty()) WriteLine("</" + m_openName + u'>');
}

void CXmlElement::WriteLine(const QString& markup) {
  m_file.BufferString(QString(m_depth, u'\t') + markup);
}

}  // namespace framework

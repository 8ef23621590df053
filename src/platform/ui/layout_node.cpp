/*
 * Parses the XML of dialogs and menus into LayoutNode trees, and turns attributes into texts,
 * numbers, flags and icons when asked. The loaders fetch the XML as a resource and pass it to
 * ParseLayout, which keeps every tree it has read and returns it again for the same XML and
 * module. Attributes stay raw in the tree, so an id in them is looked up at each call.
 */
#include "platform/ui/layout_node.h"

#include <pugixml.hpp>

#include <QIcon>

#include "platform/resources.h"
#include "platform/ui/icons.h"

namespace platform {
namespace {

// Radio buttons learn here which <radios> they stand in, however deeply.
LayoutNode ReadElement(pugi::xml_node element, ResourceModule module, QString radioGroup) {
  LayoutNode node{.name = element.name(), .module = module};
  for (const pugi::xml_attribute attribute : element.attributes()) {
    node.attributes.emplace(attribute.name(), QString::fromUtf8(attribute.value()));
  }
  // The element's offset in the XML is unique within the document and so can name the group.
  // radioGroup is passed by value, so a nested <radios> changes it for its own descendants only.
  if (node.name == "radios") radioGroup = QString::number(element.offset_debug());
  if (node.name == "radio") node.attributes.try_emplace("group", radioGroup);
  for (const pugi::xml_node child : element.children()) {
    if (child.type() == pugi::node_element) node.children.push_back(ReadElement(child, module, radioGroup));
  }
  return node;
}

}  // namespace

QString LayoutNode::Text(std::string_view attribute) const {
  const auto found = attributes.find(attribute);
  if (found == attributes.end()) return {};
  QString text = found->second;
  bool isId = false;
  // Without a whole number after it, "@" is ordinary text: "@12" is looked up, "@home" stays as it
  // is.
  const int id = text.startsWith('@') ? text.mid(1).toInt(&isId) : 0;
  return isId ? LoadResource(TextId(id, module)) : text.replace("\\n", "\n");
}

int LayoutNode::Number(std::string_view attribute, int fallback) const {
  const QString text = Text(attribute);
  bool valid = false;
  const int number = text.toInt(&valid, text.startsWith("0x") ? 16 : 10);
  return valid ? number : fallback;
}

bool LayoutNode::Flag(std::string_view attribute, bool fallback) const {
  return Has(attribute) ? Text(attribute) == "true" : fallback;
}

QIcon LayoutNode::Icon(std::string_view attribute) const {
  if (!Has(attribute)) return {};
  const int id = Number(attribute);
  return id != 0 ? LoadIcon(IconId(id, module)) : GlyphIcon(Text(attribute));
}

const LayoutNode* ParseLayout(const QByteArray& xml, ResourceModule module) {
  // Never destroyed, and std::map does not move its elements, so the pointers handed out stay
  // valid while more layouts are added.
  static auto& parsed = *new std::map<std::pair<ResourceModule, QByteArray>, LayoutNode>;
  if (const auto known = parsed.find({module, xml}); known != parsed.end()) return &known->second;

  pugi::xml_document document;
  if (const pugi::xml_parse_result result = document.load_buffer(xml.constData(), xml.size()); !result) {
    qWarning("A layout cannot be read: %s", result.description());
    return nullptr;
  }
  return &parsed.emplace(std::pair(module, xml), ReadElement(document.document_element(), module, {})).first->second;
}

const LayoutNode* LoadDialogLayout(DialogId id) {
  return ParseLayout(LoadResource(id).toUtf8(), id.module);
}

const LayoutNode* LoadMenuLayout(MenuId id) {
  return ParseLayout(LoadResource(id).toUtf8(), id.module);
}

}  // namespace platform

"""Finds the texts, icons, dialogs and menus of each resource module in the source tree."""
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree
from typing import NamedTuple

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Each module and the folders of src/ that it serves. platform/resources.cpp knows the same names.
MODULES = {
    "CorvanePortrait": ["platform", "framework", "devices", "corvane", "diagreport"],
    "HvnInstrumentsPortrait": ["instruments"],
    "HvnRtkPortrait": ["rtk"],
    "HvnKermitPortrait": ["kermit"],
    "CVConvertQWF": ["converter"],
    "VARNUxx": ["cscore", "csmanager", "csselect"],
}


class Resource(NamedTuple):
    kind: str  # "text", "icon", "dialog" or "menu"
    id: int
    file: pathlib.Path
    value: str  # the rest of the line, for a text or an icon


def files(module, pattern):
    return sorted(path for folder in MODULES[module] for path in (ROOT / "src" / folder).glob(pattern))


def tables(module):
    """The (kind, file) of every `id<TAB>value` table."""
    return [("text", path) for path in files(module, "resources/texts/*.txt")] + \
           [("icon", path) for path in files(module, "resources/icons.txt")]


def read_table(kind, path):
    for line in filter(None, path.read_text(encoding="utf-8").split("\n")):
        if not (match := re.fullmatch(r"(\d+)\t(.*)", line)):
            sys.exit(f"{path.relative_to(ROOT)}: not `id<TAB>value`: {line}")
        yield Resource(kind, int(match[1]), path, match[2])


def read_layouts(module):
    for path in files(module, "**/*.xml"):
        try:
            root = ElementTree.parse(path).getroot()
        except ElementTree.ParseError as error:
            sys.exit(f"{path.relative_to(ROOT)}: {error}")
        if root.tag in ("dialog", "menu"):
            yield Resource(root.tag, int(root.get("id")), path, "")


def resources(module):
    for kind, path in tables(module):
        yield from read_table(kind, path)
    yield from read_layouts(module)


def loose_files(module):
    """The (name inside the module, file) of every drawing, style sheet and sound."""
    for folder in files(module, "resources"):
        for path in sorted(folder.rglob("*")):
            if path.suffix in (".svg", ".qss", ".wav"):
                yield path.relative_to(folder).as_posix(), path

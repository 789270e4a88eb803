#!/usr/bin/python3
"""Finds widgets of a running program as a screen reader does, over the
accessibility bus, and prints where they are on screen.

    atspi_query.py APP find ROLE NAME    -> "x y width height" of the first showing match
    atspi_query.py APP state ROLE NAME   -> the match's states, e.g. "checked enabled"
    atspi_query.py APP text ROLE NAME    -> the match's text, as typed into a field
    atspi_query.py APP children ROLE NAME -> "x y width height name" of each showing child of the match
    atspi_query.py APP dump              -> every accessible: role, name, extents
    atspi_query.py APP texts             -> every text a showing accessible gives a screen
                                            reader (name, description, text), one a line

ROLE is the role name AT-SPI gives ("push button", "check box", ...), or "*".
Exits 1 when nothing matches."""
import sys

import pyatspi


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def texts(node):
    """The name, the description and the text of a node, those it has."""
    found = [node.name or "", node.description or ""]
    try:
        text = node.queryText()
        found.append(text.getText(0, -1) or "")
    except NotImplementedError:
        pass
    return [" ".join(t.split()) for t in found if t.strip()]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    app = application(argv[1])
    if app is None:
        return 1
    command = argv[2]
    if command == "dump":
        for node, depth in walk(app):
            try:
                box = extents(node)
            except NotImplementedError:
                box = ()
            print("  " * depth + f"{node.getRoleName()!r} {node.name!r} {box}")
        return 0
    if command == "texts":
        for node, _ in walk(app):
            if node.getRoleName() == "application" or showing(node):
                for text in texts(node):
                    print(text)
        return 0
    role, name = argv[3], argv[4]
    for node, _ in walk(app):
        if node.name == name and (role == "*" or node.getRoleName() == role) and showing(node):
            if command == "find":
                print(*extents(node))
            elif command == "children":
                for i in range(node.childCount):
                    child = node.getChildAtIndex(i)
                    if child is not None and showing(child):
                        print(*extents(child), child.name)
            elif command == "text":
                print(node.queryText().getText(0, -1))
            else:
                states = node.getState().getStates()
                print(" ".join(pyatspi.stateToString(s) for s in states))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#pragma once
#include <QMetaObject>

// Screen readers pass over widgets of a decorative class: Qt publishes every
// widget, and one that says it is not shown is skipped.
namespace DecorativeAccessible {

// Marks the class (by its meta-object) as decorative; call from its constructor.
void hideClass(const QMetaObject& metaObject);

} // namespace DecorativeAccessible

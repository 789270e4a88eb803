/*
 * Keeps a set of widget class names marked decorative and installs, once, an accessibility factory
 * for them. For a widget whose class name is in the set, the factory answers with a graphic
 * interface that reports itself invisible and not focusable.
 */
#include "UI/Common/DecorativeAccessible.h"

#include <QAccessibleWidget>
#include <QSet>
#include <QString>
#include <QWidget>

namespace {

class HiddenAccessible : public QAccessibleWidget {
  public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
};

// Widgets are made on the main thread only, so the set needs no lock.
QSet<QString>& hiddenClasses()
{
    static QSet<QString> classes;
    return classes;
}

QAccessibleInterface* hiddenAccessible(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || !hiddenClasses().contains(className)) return nullptr;
    return new HiddenAccessible(static_cast<QWidget*>(object));
}

} // namespace

void DecorativeAccessible::hideClass(const QMetaObject& metaObject)
{
    // The static's initializer runs once, so the factory is installed on the first call only;
    // later calls just add class names.
    static const bool installed = (QAccessible::installFactory(hiddenAccessible), true);
    Q_UNUSED(installed);
    hiddenClasses().insert(QString::fromLatin1(metaObject.className()));
}

#include "UI/Common/SymbolGlyph.h"

#include "UI/Common/Symbols.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <cmath>

namespace {

// Qt publishes every widget to screen readers; a glyph says it is not
// shown, which is how they are told to pass over it.
class DecorativeAccessible : public QAccessibleWidget {
  public:
    explicit DecorativeAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface* glyphAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("SymbolGlyph") || !object || !object->isWidgetType()) return nullptr;
    return new DecorativeAccessible(static_cast<QWidget*>(object));
}

} // namespace

SymbolGlyph::SymbolGlyph(QString name, double size, QFont::Weight weight, QColor color, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_size(size), m_weight(weight), m_color(color)
{
    static const bool hidden = (QAccessible::installFactory(glyphAccessible), true);
    Q_UNUSED(hidden);
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize SymbolGlyph::sizeHint() const
{
    const QSizeF box = Symbols::boxSize(m_name, m_size);
    return {int(std::ceil(box.width())), int(std::ceil(box.height()))};
}

void SymbolGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Symbols::paint(painter, m_name, QRectF(rect()).center(), m_size, m_weight, m_color);
}

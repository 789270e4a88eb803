/*
 * Implements a status card whose icon, title and detail labels are created once and then refilled
 * by setContent. The card keeps the symbol and tint it was last given, while title and detail are
 * read back from their labels.
 */
#include "UI/MainWindow/Welcome/WelcomeStatusCard.h"

#include "UI/Common/Symbols.h"
#include "UI/MainWindow/Brand/MainLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

WelcomeStatusCard::WelcomeStatusCard(QWidget* parent)
    : MainCard(14, parent), m_icon(new QLabel(this)), m_title(new MainLabel(QString(), 13, QFont::DemiBold)),
      m_detail((new MainLabel(QString(), 11, QFont::Normal, MainLabel::Tone::secondary))->wrapping())
{
    setMinimumHeight(104);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QVBoxLayout* column = contentLayout();
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(7);
    m_icon->setFixedSize(14, 14);
    header->addWidget(m_icon);
    header->addWidget(m_title);
    header->addStretch();
    column->addLayout(header);
    column->addWidget(m_detail);
    column->addStretch();
}

void WelcomeStatusCard::setContent(const QString& symbol, const QColor& tint, const QString& title,
                                   const QString& detail, QWidget* footer)
{
    m_symbol = symbol;
    m_tint = tint;
    // The symbol is rendered at the widget's device pixel ratio so the 14-pixel icon stays sharp
    // on dense screens. It is rendered again on every call.
    m_icon->setPixmap(Symbols::pixmap(symbol, 14, QFont::DemiBold, tint, devicePixelRatioF()));
    m_title->setText(title);
    m_detail->setText(detail);
    // An empty detail hides its label, so no blank line takes up space.
    m_detail->setVisible(!detail.isEmpty());
    // Passing the current footer again keeps it. A different footer deletes the old one, and the
    // QPointer is null if that one is already gone. The new footer is then appended after the
    // stretch, so it sits at the bottom.
    if (m_footer != footer) {
        delete m_footer;
        m_footer = footer;
        if (footer) contentLayout()->addWidget(footer);
    }
}

QString WelcomeStatusCard::title() const
{
    return m_title->text();
}

QString WelcomeStatusCard::detail() const
{
    return m_detail->text();
}

#include "UI/Shelf/Preview/PreviewLinkHero.h"

#include "UI/Common/Fonts.h"
#include "UI/Common/SymbolGlyph.h"
#include "UI/Shelf/Cards/CardFormat.h"
#include "UI/Shelf/Preview/CapsuleButton.h"
#include "UI/Shelf/Preview/ElidedLabel.h"
#include "UI/Shelf/Style/Theme.h"

#include <QLabel>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int spacing = 14;
constexpr int sidePadding = 24;
constexpr int urlMaxWidth = 640;
constexpr int urlMaxLines = 4;

} // namespace

PreviewLinkHero::PreviewLinkHero(const ClipboardItem& item, Opener open, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewLink"));
    m_title = CardFormat::host(item).value_or(QStringLiteral("Link"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sidePadding, 0, sidePadding, 0);
    column->setSpacing(spacing);
    column->addStretch(1);
    column->addWidget(new SymbolGlyph(QStringLiteral("link.circle.fill"), 40, QFont::Light, Theme::selection(), this),
                      0, Qt::AlignHCenter);
    column->addWidget(new ElidedLabel(m_title, Fonts::system(20, QFont::DemiBold, this), Theme::primaryText(),
                                      Qt::ElideMiddle, Qt::AlignHCenter, this));

    // Whatever was copied is shown as text, never as markup.
    m_url = new QLabel(this);
    m_url->setObjectName(QStringLiteral("previewLinkText"));
    m_url->setTextFormat(Qt::PlainText);
    m_fullText = item.urlString.value_or(item.plainText.value_or(QString()));
    m_url->setText(m_fullText);
    m_url->setWordWrap(true);
    m_url->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_url->setFont(Fonts::system(12, QFont::Normal, this));
    QPalette colors = m_url->palette();
    colors.setColor(QPalette::WindowText, Theme::secondaryText());
    m_url->setPalette(colors);
    m_url->setMaximumWidth(urlMaxWidth);
    m_url->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Centred, at most 640 wide: the stretches share what is left.
    auto* urlRow = new QHBoxLayout;
    urlRow->addStretch(1);
    urlRow->addWidget(m_url, 100);
    urlRow->addStretch(1);
    column->addLayout(urlRow);

    if (const std::optional<QUrl> url = CardFormat::url(item)) {
        m_open =
            new CapsuleButton(QStringLiteral("safari"), QStringLiteral("Open in Browser"), Theme::selection(), this);
        m_open->setObjectName(QStringLiteral("openInBrowser"));
        connect(m_open, &QAbstractButton::clicked, this, [open = std::move(open), url = *url] {
            if (open) open(url);
        });
        column->addWidget(m_open, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

void PreviewLinkHero::resizeEvent(QResizeEvent* event)
{
    // The column lays a wrapped label out at a guessed width, which left
    // lines of space under a short link: it takes the lines its text needs
    // at the width it gets, four at most.
    const int width = std::min(urlMaxWidth, std::max(0, event->size().width() - 2 * sidePadding));
    const QString shown = fittedText(m_fullText, m_url->font(), width, urlMaxLines);
    if (m_url->text() != shown) m_url->setText(shown);
    const int lines = QFontMetrics(m_url->font()).lineSpacing() * urlMaxLines;
    m_url->setFixedHeight(std::min(m_url->heightForWidth(width), lines));
    QWidget::resizeEvent(event);
}

QString PreviewLinkHero::fittedText(const QString& text, const QFont& font, int width, int maxLines)
{
    if (width <= 0 || maxLines < 1) return text;
    // Wrapped as the label wraps it; a line feed is a line separator to the layout.
    QString laidOut = text;
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qsizetype lastStart = -1;
    for (int n = 0; n <= maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (n == maxLines) lastStart = layout.lineAt(maxLines - 1).textStart();
    }
    layout.endLayout();
    if (lastStart < 0) return text;
    // The last line shown takes what fits of the rest of its paragraph and ends in "…".
    QString rest = text.mid(lastStart);
    if (const qsizetype end = rest.indexOf(u'\n'); end >= 0) rest.truncate(end);
    const QString last = QFontMetricsF(font).elidedText(rest + QChar(0x2026), Qt::ElideRight, width - 1);
    return text.left(lastStart) + last;
}

QString PreviewLinkHero::title() const
{
    return m_title;
}

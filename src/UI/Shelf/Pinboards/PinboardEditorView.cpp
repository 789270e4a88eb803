/*
 * Builds the editor's content: a title, a name field, a row of colour dots, and Cancel and confirm
 * buttons. The view writes the user's edits into the PinboardEditorModel and mirrors the model's
 * signals back into the field, the dots' rings, the title and the confirm label. Cancel and Escape
 * call onCancel; the confirm button, Return and Enter go through confirmIfValid to onConfirm.
 */
#include "UI/Shelf/Pinboards/PinboardEditorView.h"

#include "UI/Common/ContinuousCorners.h"
#include "UI/Common/Fonts.h"
#include "UI/Shelf/Pinboards/PinboardEditorModel.h"
#include "UI/Shelf/Style/ShelfPalette.h"
#include "UI/Shelf/Style/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString capitalized(const QString& raw)
{
    // Upper-cases only the first character, e.g. "red" becomes "Red"; an empty string comes back
    // unchanged.
    return raw.isEmpty() ? raw : raw.left(1).toUpper() + raw.mid(1);
}

} // namespace

PinboardColorDot::PinboardColorDot(PinboardColor color, QWidget* parent) : QAbstractButton(parent), m_color(color)
{
    const QString name = capitalized(PinboardColors::rawValue(color));
    setToolTip(name);
    setAccessibleName(name);
    setCheckable(false);
    setFocusPolicy(Qt::NoFocus);
    // Fixed to its hint, so the layout never stretches the dot.
    setFixedSize(sizeHint());
}

void PinboardColorDot::setRinged(bool ringed)
{
    // Repaints only on a real change.
    if (ringed == m_ringed) return;
    m_ringed = ringed;
    update();
}

QSize PinboardColorDot::sizeHint() const
{
    // The ring lies outside the dot; the button is the dot's size plus its
    // ring, so neighbours 8 points apart keep their gap between the dots.
    return {dotSize + 2 * outset, dotSize + 2 * outset};
}

void PinboardColorDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(outset, outset, dotSize, dotSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PinboardColors::color(m_color));
    painter.drawEllipse(dot);
    if (m_ringed) {
        // A circle 3 points beyond the dot, stroked along its edge: the line
        // is centred on it.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::white(0.9), ringWidth));
        painter.drawEllipse(dot.adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset));
    }
}

PinboardEditorView::PinboardEditorView(PinboardEditorModel& model, std::function<void()> onCancel,
                                       std::function<void()> onConfirm, QWidget* parent)
    : QWidget(parent), m_model(model), m_onCancel(std::move(onCancel)), m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("pinboardEditor"));
    setPalette(ShelfPalette::popup());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    // Spaced by hand: the dots' row stands closer, its rings reaching out of it.
    column->setSpacing(0);
    // SetFixedSize sizes the view to its layout's hint, which the presenter then takes as the
    // panel's size.
    column->setSizeConstraint(QLayout::SetFixedSize);

    m_title = new QLabel(model.mode().title(), this);
    m_title->setFont(Fonts::system(13, QFont::DemiBold));
    column->addWidget(m_title);
    column->addSpacing(spacing);

    m_field = new QLineEdit(model.name(), this);
    m_field->setObjectName(QStringLiteral("pinboardName"));
    m_field->setPlaceholderText(QStringLiteral("Name"));
    m_field->setAccessibleName(QStringLiteral("Name"));
    m_field->setFixedWidth(fieldWidth);
    m_field->setFont(Fonts::system(13));
    column->addWidget(m_field);

    auto* dots = new QHBoxLayout;
    // The rings reach out of the dots: the dots stand 8 apart with 2 above and
    // below. (A layout takes negative margins for the style's own.)
    const int besideDots = spacing + 2 - PinboardColorDot::outset;
    dots->setSpacing(8 - 2 * PinboardColorDot::outset);
    dots->setContentsMargins(0, 0, 0, 0);
    for (size_t i = 0; i < PinboardColors::allCases.size(); ++i) {
        const PinboardColor color = PinboardColors::allCases[i];
        auto* dot = new PinboardColorDot(color, this);
        dot->setRinged(color == model.color());
        // The click only sets the model; the rings follow through colorChanged.
        connect(dot, &QAbstractButton::clicked, this, [this, color] { m_model.setColor(color); });
        dots->addWidget(dot, 0, Qt::AlignVCenter);
        m_dots[i] = dot;
    }
    // The stretch keeps the dots packed at the left.
    dots->addStretch(1);
    column->addSpacing(besideDots);
    column->addLayout(dots);
    column->addSpacing(besideDots);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_confirm = new QPushButton(model.mode().confirmTitle(), this);
    for (QPushButton* button : {m_cancel, m_confirm}) {
        button->setFont(Fonts::system(13));
        // No focus, so the keyboard stays in the name field and Return and Enter keep confirming.
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { m_onCancel(); });
    connect(m_confirm, &QPushButton::clicked, this, &PinboardEditorView::confirmIfValid);
    // textEdited fires only for typing, not for setText, so the model's echo back into the field
    // does not loop.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setName(text); });
    for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* confirm = new QShortcut(key, this);
        // The shortcuts fire even while the confirm button is disabled; confirmIfValid's own check
        // is what stops an empty name.
        connect(confirm, &QShortcut::activated, this, &PinboardEditorView::confirmIfValid);
    }
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cancel, &QShortcut::activated, this, [this] { m_onCancel(); });

    connect(&model, &PinboardEditorModel::nameChanged, this, [this](const QString& name) {
        // Compared first so the echo of the field's own edit does not reset its cursor and
        // selection.
        if (m_field->text() != name) m_field->setText(name);
        updateConfirm(name);
    });
    connect(&model, &PinboardEditorModel::colorChanged, this, [this](PinboardColor color) {
        for (PinboardColorDot* dot : m_dots)
            dot->setRinged(dot->color() == color);
    });
    connect(&model, &PinboardEditorModel::modeChanged, this, [this](const PinboardEditorModel::Mode& mode) {
        m_title->setText(mode.title());
        m_confirm->setText(mode.confirmTitle());
    });
    // Sets the button's initial state, since no nameChanged has been sent for the name the view
    // was built with.
    updateConfirm(model.name());
}

void PinboardEditorView::updateConfirm(const QString& name)
{
    // The same test as hasValidName, on the given text: a name of only spaces disables the button.
    m_confirm->setEnabled(!name.trimmed().isEmpty());
}

PinboardColorDot* PinboardEditorView::colorDot(PinboardColor color) const
{
    for (PinboardColorDot* dot : m_dots)
        if (dot->color() == color) return dot;
    // Null when the colour has no dot.
    return nullptr;
}

void PinboardEditorView::confirmIfValid()
{
    // Reads the model, not the field; they match because every typed edit passes through the
    // model.
    if (m_model.hasValidName()) m_onConfirm();
}

void PinboardEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The field takes the focus once the panel is up, its text selected as a
    // focused field's is, so typing replaces a proposed name.
    QTimer::singleShot(0, m_field, [field = m_field] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

void PinboardEditorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset half a pixel so the 1-pixel outline falls on whole pixels inside the widget instead of
    // being half clipped at its edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::white(0.12), 1));
    // The fill is a fixed dark grey, not taken from the palette.
    painter.setBrush(QColor::fromRgbF(0.16f, 0.16f, 0.16f));
    painter.drawPath(ContinuousCorners::roundedRect(box, cornerRadius));
}

/*
 * Builds the sidebar column and keeps the list's current row and the model's tab in step in both
 * directions. m_selecting stops a change that came from the model from being written back to it. A
 * filter on the list's viewport limits hits to the painted capsules and tracks the hovered row.
 * Each hover change starts a per-row animation, and the delegate reads its current value through
 * hoverProgress while painting. This widget paints the background itself; the list is made
 * transparent so it shows through.
 */
#include "UI/MainWindow/Window/MainSidebar.h"

#include "UI/Common/TimingCurves.h"
#include "UI/MainWindow/Brand/Brand.h"
#include "UI/MainWindow/Brand/BrandMark.h"
#include "UI/MainWindow/Brand/MainLabel.h"
#include "UI/MainWindow/Window/MainSidebarDelegate.h"
#include "UI/MainWindow/Window/MainTabListModel.h"
#include "UI/MainWindow/Window/MainWindowModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

MainSidebar::MainSidebar(MainWindowModel& model, const QString& versionLine, QWidget* parent)
    : QWidget(parent), m_model(model), m_tabs(new MainTabListModel(this)), m_rows(new QListView(this))
{
    setFixedWidth(200);
    auto* column = new QVBoxLayout(this);
    // Room at the top for the window's title bar buttons.
    column->setContentsMargins(12, 38, 12, 14);
    column->setSpacing(3);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 0, 10, 18);
    header->setSpacing(10);
    header->addWidget(new BrandMark(28));
    header->addWidget(new MainLabel(QStringLiteral("Kestrova"), 17, QFont::DemiBold));
    header->addStretch();
    column->addLayout(header);

    m_rows->setModel(m_tabs);
    auto* delegate = new MainSidebarDelegate(m_rows);
    // The delegate asks this sidebar for each row's fade value while painting; without this
    // callback it would use the style's mouse-over state instead.
    delegate->setHoverProgress([this](int row) { return hoverProgress(row); });
    m_rows->setItemDelegate(delegate);
    m_rows->setFrameShape(QFrame::NoFrame);
    m_rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rows->setMouseTracking(true);
    m_rows->viewport()->setAttribute(Qt::WA_Hover);
    m_rows->viewport()->setAutoFillBackground(false);
    m_rows->setAutoFillBackground(false);
    m_rows->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_rows->setAccessibleName(QStringLiteral("Pages"));
    // Height is rowCount × (rowHeight() + rowSpacing), the same per-row height sizeHint returns,
    // so every row shows without scrolling.
    m_rows->setFixedHeight(m_tabs->rowCount() * (MainSidebarDelegate::rowHeight() + MainSidebarDelegate::rowSpacing));
    m_rows->viewport()->setCursor(Qt::PointingHandCursor);
    // Mouse events reach the viewport, not the list view, so the filter is installed there.
    m_rows->viewport()->installEventFilter(this);
    column->addWidget(m_rows);
    column->addStretch();

    m_version = new MainLabel(versionLine, 10, QFont::Normal, MainLabel::Tone::secondary);
    m_version->setContentsMargins(12, 0, 12, 0);
    column->addWidget(m_version);

    // Runs before the currentChanged connection exists, so the first selection writes nothing back
    // to the model.
    select(model.tab());
    connect(&model, &MainWindowModel::tabChanged, this, &MainSidebar::select);
    connect(m_rows->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        // An invalid index means the current row was cleared; that leaves the model's tab as it
        // is.
        if (m_selecting || !index.isValid()) return;
        m_model.setTab(MainTab(index.data(MainTabListModel::tabRole).toInt()));
    });
    // A click on the selected row sets the same tab again.
    connect(m_rows, &QListView::clicked, this, [this](const QModelIndex& index) {
        m_model.setTab(MainTab(index.data(MainTabListModel::tabRole).toInt()));
    });
}

QString MainSidebar::versionLine() const
{
    return m_version->text();
}

MainTab MainSidebar::selectedTab() const
{
    // With no current row the role reads as 0, the first enum value.
    return MainTab(m_rows->currentIndex().data(MainTabListModel::tabRole).toInt());
}

void MainSidebar::select(MainTab tab)
{
    m_selecting = true;
    // ClearAndSelect also moves the selection, so the delegate's selected state follows the model.
    m_rows->selectionModel()->setCurrentIndex(m_tabs->indexOf(tab), QItemSelectionModel::ClearAndSelect);
    m_selecting = false;
}

std::optional<MainTab> MainSidebar::hoveredTab() const
{
    if (m_hoveredRow < 0) return std::nullopt;
    return MainTab(m_tabs->index(m_hoveredRow).data(MainTabListModel::tabRole).toInt());
}

qreal MainSidebar::hoverProgress(MainTab tab) const
{
    // A tab missing from the list maps to row -1, which has no fade, so it reads 0.
    return hoverProgress(m_tabs->indexOf(tab).row());
}

qreal MainSidebar::hoverProgress(int row) const
{
    // A row never hovered has no fade and reads 0, as does a fade that has not yet produced a
    // value.
    const QVariantAnimation* fade = m_hoverFades.value(row);
    const QVariant value = fade ? fade->currentValue() : QVariant();
    return value.isValid() ? value.toReal() : 0.0;
}

int MainSidebar::rowAt(const QPoint& point) const
{
    const QModelIndex index = m_rows->indexAt(point);
    if (!index.isValid()) return -1;
    // The gap below a row's capsule belongs to no row.
    const QRect capsule = m_rows->visualRect(index).adjusted(0, 0, 0, -MainSidebarDelegate::rowSpacing);
    return capsule.contains(point) ? index.row() : -1;
}

bool MainSidebar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_rows->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: setHoveredRow(rowAt(static_cast<QMouseEvent*>(event)->position().toPoint())); break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            // Only a capsule takes clicks.
            if (rowAt(static_cast<QMouseEvent*>(event)->position().toPoint()) < 0) return true;
            break;
        case QEvent::Leave: setHoveredRow(-1); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainSidebar::setHoveredRow(int row)
{
    // An unchanged row returns early, so small pointer movements inside a capsule do not restart
    // its fade.
    if (row == m_hoveredRow) return;
    const int left = m_hoveredRow;
    m_hoveredRow = row;
    // The fill fades in and out over 0.12 s with the ease-out curve.
    const auto fadeTo = [this](int fadingRow, qreal target) {
        // A reference into the hash; the first access inserts a null pointer, which is then
        // replaced by a new fade.
        QVariantAnimation*& fade = m_hoverFades[fadingRow];
        // Starts from the current value. A row left at 0.4 fades 0.4 to 0 rather than jumping to 1
        // first, though still over the full 120 ms.
        const qreal from = hoverProgress(fadingRow);
        if (!fade) {
            fade = new QVariantAnimation(this);
            fade->setDuration(hoverFadeMs);
            fade->setEasingCurve(TimingCurves::easeOut());
            // Each new fade value repaints the viewport, which makes the delegate read
            // hoverProgress again.
            connect(fade, &QVariantAnimation::valueChanged, m_rows->viewport(), qOverload<>(&QWidget::update));
        }
        fade->stop();
        fade->setStartValue(from);
        fade->setEndValue(target);
        fade->start();
    };
    // The old row fades out while the new one fades in; -1 on either side means there is nothing
    // to fade.
    if (left >= 0) fadeTo(left, 0.0);
    if (row >= 0) fadeTo(row, 1.0);
}

void MainSidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area(rect());
    // A solid fill first, then a vertical wash over it, from indigo at 16% at the top to violet at
    // 5% at the bottom.
    painter.fillRect(area, Brand::windowBackground(this));
    QLinearGradient wash(area.topLeft(), area.bottomLeft());
    wash.setColorAt(0, Brand::withOpacity(Brand::indigo(), 0.16));
    wash.setColorAt(1, Brand::withOpacity(Brand::violet(), 0.05));
    painter.fillRect(area, wash);
    // The divider between the sidebar and the page.
    painter.fillRect(QRectF(area.right() + 1 - 1, 0, 1, area.height()), Brand::primary(this, 0.08));
}

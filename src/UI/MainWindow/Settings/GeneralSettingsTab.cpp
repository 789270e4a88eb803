/*
 * Builds the General settings page as four GroupedForm sections, in the order the constructor
 * calls them: login and shortcut, history limit and plain-text pasting, copy confirmation, and
 * panel height. Each control writes its AppSettings value on user action, and each setting's
 * change signal is connected back so the control follows changes made anywhere. Those
 * back-connections update the control under a QSignalBlocker, so showing a value never writes it
 * again. The show helpers carry the display work that goes beyond the control itself: the paste
 * footer text and the height label.
 */
#include "UI/MainWindow/Settings/GeneralSettingsTab.h"

#include "Core/Settings/AppSettings.h"
#include "UI/MainWindow/Brand/MainStyle.h"
#include "UI/MainWindow/Brand/ToggleSwitch.h"
#include "UI/MainWindow/Settings/GroupedForm.h"
#include "UI/MainWindow/Settings/ShortcutRecorder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The slider writes multiples of 10 from 280 to 520; the setting itself
// keeps any height from 200 to 900.
constexpr int sliderStep = 10;
// The slider works in steps of ten, from 28 to 52.
constexpr int sliderMinimum = 280;
constexpr int sliderMaximum = 520;

// A label whose text takes MainStyle's secondary colour, derived from its own palette.
QLabel* secondaryLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, MainStyle::secondary(pal));
    label->setPalette(pal);
    return label;
}
} // namespace

GeneralSettingsTab::GeneralSettingsTab(AppSettings& settings, QWidget* parent) : QWidget(parent), m_settings(settings)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new GroupedForm(this);
    layout->addWidget(form);

    buildLoginAndShortcut(form->addSection());
    buildHistory(form->addSection());

    FormSection* confirmation = form->addSection();
    m_confirmation = new ToggleSwitch(QStringLiteral("Show a confirmation after copying"));
    // The row label is read back from the switch's accessible name.
    confirmation->addLabeledRow(m_confirmation->accessibleName(), m_confirmation);
    confirmation->setFooter(QStringLiteral(
        "After the shelf closes, a small card at the bottom of the screen confirms the copy and reminds you to press "
        "Ctrl+V when Kestrova could not paste for you."));
    m_confirmation->setChecked(settings.showsCopyConfirmation());
    // clicked comes only from the user, not from setChecked, so showing the setting's value never
    // writes it back.
    connect(m_confirmation, &QCheckBox::clicked, &settings, &AppSettings::setShowsCopyConfirmation);
    connect(&settings, &AppSettings::showsCopyConfirmationChanged, m_confirmation, [this](bool on) {
        // Blocks the switch's own toggled signals while it follows the setting.
        const QSignalBlocker blocker(m_confirmation);
        m_confirmation->setChecked(on);
    });

    buildPanelHeight(form->addSection());
}

const QList<std::pair<QString, int>>& GeneralSettingsTab::historyChoices()
{
    // Built once and shared; each entry's number becomes the combo box item's data, which
    // showHistoryLimit matches.
    static const QList<std::pair<QString, int>> choices = {
        {QStringLiteral("Unlimited"), 0},      {QStringLiteral("100 items"), 100},
        {QStringLiteral("500 items"), 500},    {QStringLiteral("1,000 items"), 1000},
        {QStringLiteral("5,000 items"), 5000},
    };
    return choices;
}

QString GeneralSettingsTab::panelHeightText(double height)
{
    // Halves away from zero; a huge height still prints as digits. The
    // design's points are the pixels Linux desktops name their sizes in.
    return QString::number(std::round(height), 'f', 0) + QStringLiteral(" px");
}

QLabel* GeneralSettingsTab::pasteFooter() const
{
    // The history section's footer, which showPlainText rewrites; valid once the constructor has
    // built that section.
    return m_pasteSection->footer();
}

void GeneralSettingsTab::buildLoginAndShortcut(FormSection* section)
{
    AppSettings& settings = m_settings;
    m_launchAtLogin = new ToggleSwitch(QStringLiteral("Launch Kestrova at login"));
    section->addLabeledRow(m_launchAtLogin->accessibleName(), m_launchAtLogin);
    m_launchAtLogin->setChecked(settings.launchAtLogin());
    // Like the confirmation switch, writes only on the user's click.
    connect(m_launchAtLogin, &QCheckBox::clicked, &settings, &AppSettings::setLaunchAtLogin);
    // Also the login item's correction when the system refuses.
    connect(&settings, &AppSettings::launchAtLoginChanged, m_launchAtLogin, [this](bool on) {
        const QSignalBlocker blocker(m_launchAtLogin);
        m_launchAtLogin->setChecked(on);
    });

    m_recorder = new ShortcutRecorderView(settings);
    section->addLabeledRow(QStringLiteral("Open Kestrova"), m_recorder);
    section->setFooter(QStringLiteral("The shortcut needs at least one of Ctrl, Alt or Super."));
}

void GeneralSettingsTab::buildHistory(FormSection* section)
{
    AppSettings& settings = m_settings;
    // Must be set before showPlainText below, which writes this section's footer.
    m_pasteSection = section;
    m_historyLimit = new QComboBox;
    for (const auto& [label, limit] : historyChoices())
        m_historyLimit->addItem(label, limit);
    section->addLabeledRow(QStringLiteral("Keep history"), m_historyLimit);
    // Shows the stored limit before the connections exist, with signals blocked as well.
    showHistoryLimit(settings.historyLimit());
    // activated fires only on a user choice, so setCurrentIndex in showHistoryLimit does not write
    // back.
    connect(m_historyLimit, &QComboBox::activated, &settings,
            [this](int index) { m_settings.setHistoryLimit(m_historyLimit->itemData(index).toInt()); });
    connect(&settings, &AppSettings::historyLimitChanged, m_historyLimit,
            [this](int limit) { showHistoryLimit(limit); });

    m_plainText = new ToggleSwitch(QStringLiteral("Paste as plain text by default"));
    section->addLabeledRow(m_plainText->accessibleName(), m_plainText);
    // Sets both the switch and the footer text for the stored value.
    showPlainText(settings.pastePlainTextByDefault());
    connect(m_plainText, &QCheckBox::clicked, &settings, &AppSettings::setPastePlainTextByDefault);
    connect(&settings, &AppSettings::pastePlainTextByDefaultChanged, m_plainText,
            [this](bool on) { showPlainText(on); });
}

void GeneralSettingsTab::buildPanelHeight(FormSection* section)
{
    AppSettings& settings = m_settings;
    auto* stack = new QVBoxLayout;
    stack->setSpacing(4);
    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Panel height"));
    title->setFont(MainStyle::body());
    // No parent yet; the label joins the widget tree when the layout is installed.
    m_panelHeightValue = secondaryLabel(QString(), nullptr);
    m_panelHeightValue->setFont(MainStyle::body());
    heading->addWidget(title);
    heading->addStretch(1);
    heading->addWidget(m_panelHeightValue);
    stack->addLayout(heading);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->setSpacing(8);
    auto* minimum = new QLabel(QString::number(sliderMinimum));
    auto* maximum = new QLabel(QString::number(sliderMaximum));
    minimum->setFont(MainStyle::callout());
    maximum->setFont(MainStyle::callout());
    m_panelHeight = new QSlider(Qt::Horizontal);
    m_panelHeight->setAccessibleName(QStringLiteral("Panel height"));
    // Slider values are tenths of the height: 28 to 52; an arrow key moves 10 px and a page step
    // 40 px.
    m_panelHeight->setRange(sliderMinimum / sliderStep, sliderMaximum / sliderStep);
    m_panelHeight->setSingleStep(1);
    m_panelHeight->setPageStep(4);
    sliderRow->addWidget(minimum);
    sliderRow->addWidget(m_panelHeight, 1);
    sliderRow->addWidget(maximum);
    stack->addLayout(sliderRow);
    section->addRow(stack);

    showPanelHeight(settings.panelHeight());
    // A slider value of 36 writes 360. valueChanged also fires on setValue, which is why
    // showPanelHeight blocks it.
    connect(m_panelHeight, &QSlider::valueChanged, &settings,
            [this](int steps) { m_settings.setPanelHeight(double(steps * sliderStep)); });
    connect(&settings, &AppSettings::panelHeightChanged, m_panelHeight,
            [this](double height) { showPanelHeight(height); });
}

void GeneralSettingsTab::showHistoryLimit(int limit)
{
    const QSignalBlocker blocker(m_historyLimit);
    // A limit none of the choices names selects none of them.
    m_historyLimit->setCurrentIndex(m_historyLimit->findData(limit));
}

void GeneralSettingsTab::showPlainText(bool on)
{
    {
        // The blocker is scoped to the switch; the footer below is set either way.
        const QSignalBlocker blocker(m_plainText);
        m_plainText->setChecked(on);
    }
    // The footer tells what Shift does, which is the opposite of the current default.
    m_pasteSection->setFooter(on ? QStringLiteral("Hold Shift while pasting to keep the original styling.")
                                 : QStringLiteral("Hold Shift while pasting to strip styling."));
}

void GeneralSettingsTab::showPanelHeight(double height)
{
    // The label shows the exact stored height even when the slider cannot.
    m_panelHeightValue->setText(panelHeightText(height));
    // A height outside the slider's range leaves the knob at its end and
    // stays in effect until the slider moves.
    if (!std::isfinite(height)) return; // announced before the setting corrects it
    const QSignalBlocker blocker(m_panelHeight);
    // Clamped to 280 to 520, then divided and rounded: 361 gives 36, 900 gives 52. With signals
    // blocked, a stored 361 is not overwritten by the slider's 360.
    m_panelHeight->setValue(
        int(std::lround(std::clamp(height, double(sliderMinimum), double(sliderMaximum)) / sliderStep)));
}

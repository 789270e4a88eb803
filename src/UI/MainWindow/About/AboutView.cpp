/*
 * Builds the About page as one centred column: brand mark, name, version line, description, a row
 * of link buttons and a privacy footer. Two expanding spacers share the free height between them.
 * Every button opens its URL through the services' workspace. The version line is filled from the
 * updater's current version and the stored build number, and filled again whenever the updater
 * signals a change to its automatic-check setting.
 */
#include "UI/MainWindow/About/AboutView.h"

#include "Core/Models/KestrovaConstants.h"
#include "Core/UpdaterService.h"
#include "Platform/Workspace.h"
#include "UI/Common/Symbols.h"
#include "UI/MainWindow/Brand/Brand.h"
#include "UI/MainWindow/Brand/BrandMark.h"
#include "UI/MainWindow/Brand/MainButton.h"
#include "UI/MainWindow/Brand/MainLabel.h"
#include "UI/MainWindow/Brand/MainLinkButton.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

AboutView::AboutView(MainWindowServices services, QString buildNumber, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_buildNumber(std::move(buildNumber))
{
    // A floor on the page's height; the two expanding spacers take any height above their
    // minimums.
    setMinimumHeight(516);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 30, 24, 24);
    column->setSpacing(0);
    // The free height goes half above the mark and half above the footer,
    // each share at least its spacer's minimum.
    column->addSpacerItem(new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    column->setStretch(column->count() - 1, 1);
    column->addWidget(new BrandMark(96), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(new MainLabel(QStringLiteral("Kestrova"), 24, QFont::Bold), 0, Qt::AlignHCenter);
    column->addSpacing(2);
    // Created empty; showVersion at the end of the constructor gives it its text.
    m_version = new MainLabel(QString(), 12, QFont::Normal, MainLabel::Tone::secondary);
    column->addWidget(m_version, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto* description = new MainLabel(QStringLiteral("A limitless clipboard manager for the Linux desktop."), 13,
                                      QFont::Normal, MainLabel::Tone::secondary);
    description->wrapping()->setAlignment(Qt::AlignCenter);
    column->addWidget(description);
    column->addSpacing(18);

    auto* links = new QHBoxLayout;
    links->setSpacing(8);
    links->addWidget(linkButton(QStringLiteral("Website"), QStringLiteral("safari"), KestrovaConstants::websiteURL()));
    links->addWidget(
        linkButton(QStringLiteral("Documentation"), QStringLiteral("book"), KestrovaConstants::documentationURL()));
    links->addWidget(
        linkButton(QStringLiteral("Contact Support"), QStringLiteral("envelope"), KestrovaConstants::supportURL()));
    column->addLayout(links);
    // Aligning the sub-layout keeps the row at its natural width, centred, instead of filling the
    // column's width.
    column->setAlignment(links, Qt::AlignHCenter);
    column->addSpacerItem(new QSpacerItem(0, 24, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    column->setStretch(column->count() - 1, 1);

    auto* privacy = new QHBoxLayout;
    privacy->setSpacing(6);
    auto* lock = new QLabel;
    lock->setPixmap(
        Symbols::pixmap(QStringLiteral("lock.shield"), 12, QFont::Normal, Brand::violet(), devicePixelRatioF()));
    privacy->addWidget(lock);
    privacy->addWidget(new MainLabel(QStringLiteral("All data stays on this computer."), 11, QFont::Normal,
                                     MainLabel::Tone::secondary));
    auto* policy = new MainLinkButton(QStringLiteral("Privacy Policy"), 11);
    connect(policy, &QAbstractButton::clicked, this,
            [this] { m_services.workspace.openURL(KestrovaConstants::privacyPolicyURL()); });
    privacy->addWidget(policy);
    column->addLayout(privacy);
    column->setAlignment(privacy, Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(new MainLabel(copyrightNotice(), 10, QFont::Normal, MainLabel::Tone::secondary), 0,
                      Qt::AlignHCenter);

    // One lambda serves both the first fill and the updater's signal, so both produce the same
    // text.
    auto showVersion = [this] {
        m_version->setText(versionString(m_services.updater.currentVersionString(), m_buildNumber));
    };
    showVersion();
    connect(&m_services.updater, &UpdaterService::automaticallyChecksForUpdatesChanged, this, showVersion);
}

// Trimming comes before the comparison: ("1.4.0", " 1.4.0 ") gives "Version 1.4.0", while
// ("1.4.0", "57") gives "Version 1.4.0 (57)".
QString AboutView::versionString(const QString& shortVersion, const QString& buildNumber)
{
    const QString version = shortVersion.trimmed();
    const QString build = buildNumber.trimmed();
    if (!build.isEmpty() && build != version)
        return QStringLiteral("Version ") + version + QStringLiteral(" (") + build + u')';
    return QStringLiteral("Version ") + version;
}

QString AboutView::copyrightNotice()
{
    return QStringLiteral("© 2026 Kestrova. All rights reserved.");
}

QString AboutView::shownVersion() const
{
    // Reads the label back, so it shows the text of the most recent refresh.
    return m_version->text();
}

// The button is created without a parent and is owned once the caller adds it to a layout; the URL
// is captured by value, so the click handler keeps its own copy.
MainButton* AboutView::linkButton(const QString& title, const QString& symbol, const QUrl& url)
{
    auto* button = new MainButton(MainButton::Style::secondary, title, symbol);
    connect(button, &QAbstractButton::clicked, this, [this, url] { m_services.workspace.openURL(url); });
    return button;
}

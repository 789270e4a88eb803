#pragma once
#include "UI/MainWindow/Window/MainWindowServices.h"

#include <QWidget>

class MainButton;
class QUrl;

// The About page: the brand mark, the product name, the version and build,
// a one-line description, links to the website, the documentation and
// support, and a footer with the privacy policy and the copyright notice.
class AboutView : public QWidget {
    Q_OBJECT
  public:
    // buildNumber: the build's number from BuildInfo.
    AboutView(MainWindowServices services, QString buildNumber, QWidget* parent = nullptr);

    // "Version 1.4.0 (57)"; the build is left out when it is blank or equals
    // the short version. Both are trimmed first.
    static QString versionString(const QString& shortVersion, const QString& buildNumber);
    static QString copyrightNotice();

    QString shownVersion() const;

  private:
    MainButton* linkButton(const QString& title, const QString& symbol, const QUrl& url);

    MainWindowServices m_services;
    QString m_buildNumber;
    class QLabel* m_version;
};

#pragma once
#include "Core/Models/ClipboardItem.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;

// A link item: the link symbol, its host (or "Link"), the link's text,
// selectable, and "Open in Browser" when the text parses as a URL.
class PreviewLinkHero : public QWidget {
  public:
    using Opener = std::function<void(const QUrl&)>;

    PreviewLinkHero(const ClipboardItem& item, Opener open, QWidget* parent = nullptr);

    QString title() const;
    // The link's text as shown at this width: whole when it takes at most
    // `maxLines` lines, else cut on the last of them, which ends in "…".
    static QString fittedText(const QString& text, const QFont& font, int width, int maxLines);
    QLabel* urlLabel() const { return m_url; }
    // None when the link's text is no URL.
    QAbstractButton* openButton() const { return m_open; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QString m_title;
    QString m_fullText;
    QLabel* m_url = nullptr;
    QAbstractButton* m_open = nullptr;
};

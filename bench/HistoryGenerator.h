#pragma once
// A realistic clipboard history for benchmarks: mostly short texts, some long
// ones up to 1 MB, rich text, links, file items, colours and images, copied
// from twenty applications. The same seed gives the same history.
#include "Core/Models/ClipboardItem.h"

#include <QList>
#include <QString>

struct SourceApp {
    QString bundleID;
    QString name;
};

class HistoryGenerator {
  public:
    explicit HistoryGenerator(quint64 seed = 0x4b657374726f7661);

    // `count` items, newest first, one second to fifteen minutes apart.
    QList<ClipboardItem> generate(int count);

    // The twenty applications the items come from.
    static const QList<SourceApp>& sourceApps();

    // A text item of 4 MiB of UTF-8 that is one single character: the letter
    // x followed by combining marks (U+0300 to U+036F, over and over).
    static ClipboardItem combiningMarksItem(double createdAt);

  private:
    quint64 next();
    int below(int bound);
    double unit();
    QUuid uuid();
    QString word();
    QString words(int count);
    QString longText(int length);
    QString text();
    ClipboardItem makeItem(double createdAt);

    quint64 m_state;
    QStringList m_paragraphs;
};

#pragma once
#include "Core/Models/ItemKind.h"
#include "Core/Models/ItemText.h"
#include "Core/Models/PixelSize.h"
#include "Core/Models/SharedOptional.h"

#include <QByteArray>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>
#include <optional>

// One captured copy. A value: copied on assignment, compared field by field.
struct ClipboardItem {
    QUuid id;
    ItemKind kind = ItemKind::text;
    ItemText plainText;
    // Fields most items lack, and the application's strings that items
    // share, are kept behind a pointer each (see SharedOptional).
    SharedOptional<QByteArray> rtfData;
    SharedOptional<QString> htmlString;
    SharedOptional<QString> imageFileName;
    SharedOptional<QString> thumbFileName;
    QStringList fileURLPaths;
    SharedOptional<QString> colorHex;
    SharedOptional<QString> urlString;
    SharedOptional<QString> sourceAppBundleID;
    SharedOptional<QString> sourceAppName;
    double createdAt = 0; // seconds since 1970-01-01 00:00:00 UTC
    std::optional<qint64> charCount;
    SharedOptional<PixelSize> pixelSize;
    qint64 byteCount = 0;
    SharedOptional<QUuid> pinboardID; // none: the item belongs to the history
    double sortOrder = 0;
    // Loaded with only the start of its text and without its rich-text
    // payload, to keep a large history small in memory; its whole content is
    // in the database row of its id. Not stored.
    bool abridged = false;

    bool operator==(const ClipboardItem&) const = default;

    // The duplicate test: does `other` hold the same content as this item?
    // Texts compare as Unicode text (canonically equivalent texts are equal).
    bool hasSameContent(const ClipboardItem& other) const;

    // The relative age shown on cards, as of `now` (seconds since 1970) in
    // the given time zone; dates a week or more old use the locale's
    // medium date style.
    QString timeAgo(double now, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                    const QLocale& locale = QLocale()) const;
    // The same, as of the current time in the system's time zone.
    QString timeAgo() const;
};

Q_DECLARE_METATYPE(ClipboardItem)

#pragma once
#include <QString>
#include <QUuid>

// A named collection of item copies, shown as a tab of the shelf.
struct Pinboard {
    QUuid id;
    QString name;
    // Raw value of a PinboardColor; a name read from the database stays as
    // stored even when it names no colour.
    QString colorName;
    double sortOrder = 0;
    bool operator==(const Pinboard&) const = default;
};

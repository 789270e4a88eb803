#pragma once
#include "Core/Models/PinboardColor.h"

#include <QObject>
#include <QString>
#include <QUuid>

// What the pinboard editor edits: what it is for, the name typed and the
// colour picked. The shelf fills it before every presentation and reads it
// back on confirm. Every assignment is announced, equal values included.
class PinboardEditorModel : public QObject {
    Q_OBJECT
  public:
    struct Mode {
        enum Kind { rename, nameNew, create };
        Kind kind = create;
        // The pinboard renamed, or created by a drop; none for create.
        QUuid pinboardID;

        static Mode forRename(const QUuid& id) { return {rename, id}; }
        static Mode forNameNew(const QUuid& id) { return {nameNew, id}; }
        static Mode forCreate() { return {create, {}}; }
        QString title() const;
        QString confirmTitle() const;
        bool operator==(const Mode&) const = default;
    };

    using QObject::QObject;

    const Mode& mode() const { return m_mode; }
    void setMode(const Mode& mode);
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    PinboardColor color() const { return m_color; }
    void setColor(PinboardColor color);

    // The name with white space trimmed at both ends is not empty.
    bool hasValidName() const;

  signals:
    void modeChanged(const Mode& mode);
    void nameChanged(const QString& name);
    void colorChanged(PinboardColor color);

  private:
    Mode m_mode;
    QString m_name;
    PinboardColor m_color = PinboardColor::blue;
};

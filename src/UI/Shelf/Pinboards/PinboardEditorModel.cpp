/*
 * Gives each editor mode its title and confirm label, and stores the edited fields, announcing
 * every assignment.
 */
#include "UI/Shelf/Pinboards/PinboardEditorModel.h"

QString PinboardEditorModel::Mode::title() const
{
    switch (kind) {
    case rename: return QStringLiteral("Rename Pinboard");
    case nameNew: return QStringLiteral("Name Pinboard");
    case create: break;
    }
    // Reached for create and for any value outside the enum.
    return QStringLiteral("New Pinboard");
}

QString PinboardEditorModel::Mode::confirmTitle() const
{
    return kind == create ? QStringLiteral("Create") : QStringLiteral("Save");
}

void PinboardEditorModel::setMode(const Mode& mode)
{
    // The signal goes out before the member changes, so a slot reading mode(), name() or color()
    // still sees the old value; the view's slots use the signal's argument instead.
    emit modeChanged(mode);
    m_mode = mode;
}

void PinboardEditorModel::setName(const QString& name)
{
    emit nameChanged(name);
    m_name = name;
}

void PinboardEditorModel::setColor(PinboardColor color)
{
    emit colorChanged(color);
    m_color = color;
}

bool PinboardEditorModel::hasValidName() const
{
    return !m_name.trimmed().isEmpty();
}

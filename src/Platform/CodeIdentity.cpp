/*
 * Formats build descriptions for CodeIdentity: ("2.1", "57") gives "2.1 (57)", ("", "") gives "dev
 * (0)".
 */
#include "Platform/CodeIdentity.h"

QString CodeIdentity::describeBuild(const QString& version, const QString& buildNumber)
{
    const QString shortVersion = version.isEmpty() ? QStringLiteral("dev") : version;
    const QString build = buildNumber.isEmpty() ? QStringLiteral("0") : buildNumber;
    return shortVersion + QStringLiteral(" (") + build + u')';
}

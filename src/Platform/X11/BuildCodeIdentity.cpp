/*
 * Builds the identity from the compile-time version and build number macros, delegating to the
 * two-string constructor, which moves them into its fields.
 */
#include "Platform/X11/BuildCodeIdentity.h"

#include "BuildInfoValues.h"

BuildCodeIdentity::BuildCodeIdentity()
    : BuildCodeIdentity(QStringLiteral(KESTROVA_VERSION), QStringLiteral(KESTROVA_BUILD_NUMBER))
{
}

BuildCodeIdentity::BuildCodeIdentity(QString version, QString buildNumber)
    : m_version(std::move(version)), m_buildNumber(std::move(buildNumber))
{
}

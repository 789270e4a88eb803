/*
 * Fills a BuildInfo from the generated header's macros, each of which must expand to a string
 * literal for QStringLiteral.
 */
#include "Core/BuildInfo.h"

#include "BuildInfoValues.h"

BuildInfo BuildInfo::current()
{
    return BuildInfo{QStringLiteral(KESTROVA_VERSION), QStringLiteral(KESTROVA_BUILD_NUMBER),
                     QStringLiteral(KESTROVA_IDENTIFIER), QStringLiteral(KESTROVA_UPDATE_FEED_URL)};
}

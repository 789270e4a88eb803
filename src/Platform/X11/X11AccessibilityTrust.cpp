/*
 * Treats the process as able to paste exactly when its X connection is up and the server reports
 * the XTEST extension present. The prompting variant only adds a log line.
 */
#include "Platform/X11/X11AccessibilityTrust.h"

#include "Core/Log.h"

#include <xcb/xtest.h>

bool X11AccessibilityTrust::isProcessTrusted()
{
    if (!m_x.isConnected()) return false;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(m_x.connection(), &xcb_test_id);
    return xtest && xtest->present;
}

bool X11AccessibilityTrust::isProcessTrustedWithPrompt()
{
    const bool trusted = isProcessTrusted();
    if (!trusted) {
        Log::write(QStringLiteral("Kestrova: the X server offers no XTEST extension, so Kestrova cannot paste for you; "
                                  "items are copied only"));
    }
    return trusted;
}

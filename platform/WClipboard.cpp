/*
 * Replaces the system clipboard's content with the text, converted to QString.
 */
#include "WClipboard.h"

#include "QtSupport.h"

#include <QClipboard>
#include <QGuiApplication>

void WClipboard::SetText(const WString &text) { QGuiApplication::clipboard()->setText(wqt::toQString(text)); }

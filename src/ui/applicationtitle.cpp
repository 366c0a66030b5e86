/*
 * Stores one process-wide title; reading an empty one yields the application's name, so setting an
 * empty title restores it.
 */
#include "ui/applicationtitle.h"

#include <QCoreApplication>

namespace velkor {
namespace {

QString &storedTitle()
{
    static QString title;
    return title;
}

} // namespace

void setApplicationTitle(const QString &title)
{
    storedTitle() = title;
}

QString applicationTitle()
{
    const QString &title = storedTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

} // namespace velkor

/*
 * Turns the settings into the eight name/value string pairs sent with the connect message, in a
 * fixed order, with loginPrompt spelled "True" or "False".
 */
#include "link/connectionsettings.h"

namespace velkor {

QList<QPair<QString, QString>> ConnectionSettings::properties() const
{
    return {
        {QStringLiteral("DriverName"), driverName},
        {QStringLiteral("CommunicationProtocol"), communicationProtocol},
        {QStringLiteral("HostName"), hostName},
        {QStringLiteral("Port"), port},
        {QStringLiteral("DSProxyPort"), dsProxyPort},
        {QStringLiteral("DatasnapContext"), datasnapContext},
        {QStringLiteral("Filters"), filters},
        {QStringLiteral("LoginPrompt"), loginPrompt ? QStringLiteral("True") : QStringLiteral("False")},
    };
}

} // namespace velkor

#pragma once
// The remote methods on the DataSnap wire: registers TServerMethods1.<Name> for each method with
// its parameter descriptors, turns results into their wire kinds (row sets as readers or table
// images, streams with their length, records in the object form) and refusals into error
// replies; carries pushes to the clients' callback channel "Kandrel".

#include "appserver/server.h"

#include "dbx/callbackhub.h"
#include "dbx/server.h"

namespace velkor::appserver {

inline constexpr const char *kPushChannel = "Kandrel";

class DataSnapService : public DataSnapFrontEnd
{
public:
    // `perAddress`: connections one address may hold at once (0: the default of connectionLimits).
    explicit DataSnapService(ServerMethods &methods, int perAddress = 0);
    ~DataSnapService() override;

    bool listen(const QHostAddress &address, quint16 port, QString *error) override;
    quint16 port() const override;
    void broadcast(const QString &message) override;

    dbx::MethodRegistry &registry() { return m_server.methods(); }
    int channelCount() const override { return m_hub.channelCount(); }

    // For ServerOptions::dataSnap.
    static DataSnapFactory factory(int perAddress = 0);
    // The time, connection and size limits of the DataSnap listener.
    static dbx::ServerOptions connectionLimits(int perAddress = 0);

private:
    void registerMethods();

    ServerMethods &m_methods;
    dbx::CallbackHub m_hub;
    dbx::Server m_server;
};

} // namespace velkor::appserver

#include "dbx/clientsession.h"

#include "dbx/errors.h"

#include <QTcpSocket>

namespace dbx {

ClientSession::ClientSession() : ClientSession(Options{}) {}
ClientSession::ClientSession(Options options) : m_options(options) {}
ClientSession::~ClientSession() = default;

void ClientSession::open(const QString &, quint16, const QList<ConnectionProperty> &)
{
    throw LinkError(QStringLiteral("not built yet"));
}
bool ClientSession::isOpen() const { return false; }
Command ClientSession::prepare(const QString &, const QString &) { throw LinkError(QStringLiteral("not built yet")); }
ExecuteResult ClientSession::execute(Command &, const QList<QVariant> &) { throw LinkError(QStringLiteral("not built yet")); }
qint64 ClientSession::readRows(Reader &, RowSink &) { throw LinkError(QStringLiteral("not built yet")); }
void ClientSession::closeReader(Reader &) {}
void ClientSession::closeCommand(Command &) {}
void ClientSession::close() {}

} // namespace dbx

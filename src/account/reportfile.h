#pragma once
// A representative's PDF report: asked from the server with `RaporGetir`, written to the
// documents folder as "rapor" + (report number + customer number) + ".pdf" and opened with the
// system's PDF program.
//
// An older file of that name goes first; the new one is written, and opened, only when exactly
// the announced number of bytes arrived. A failed transfer opens nothing and says why: the
// server's error text, or that the file came short. Since two requests may share a name (report 6
// of customer 1234 and report 7 of customer 1233), only a file this request wrote is ever opened:
// when the old file cannot be removed or the new one cannot be written, the error box says so
// instead. A missing documents folder is created.

#include <QDate>
#include <QString>

namespace velkor {

class BackgroundLoad;
class DataSnapConnection;
struct RemoteStream;

struct RaporTalebi
{
    int raporno = 0;
    int carino = 0;
    int idno = 0; // the session's Sirano
    QString saticiadi;
    QDate tarih1;
    QDate tarih2;
};

// The report's path in `klasor`.
QString RaporYolu(const QString &klasor, int raporno, int carino);

// Asks for the report on `load` (a plain open of a clone of `bag`; an unreachable server shows
// its text in the error box) and writes and opens it when it arrives whole.
void RaporAc(BackgroundLoad &load, const DataSnapConnection &bag, const RaporTalebi &talep, const QString &klasor);

// What the error box says of a file that did not arrive whole; `ne` names it ("Rapor", "Makbuz").
QString eksikDosyaMetni(const QString &ne, const RemoteStream &alinan);

// Writes the file that arrived in `alinan` to `path` and opens it; a file that did not arrive whole
// (`ne` names it) or cannot be written is said in the error box instead.
void kaydetVeAc(const QString &ne, const RemoteStream &alinan, const QString &path);

// Writes `bytes` to `path` whole (its folder made first when missing); says so in the error box
// and answers false when it cannot.
bool dosyaYaz(const QString &path, const QByteArray &bytes);

} // namespace velkor

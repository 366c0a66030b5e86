#pragma once
// The remote methods of TServerMethods1 that the client calls: name, parameters in declaration
// order with their kinds and directions, and the result. One table, written as the methods'
// declarations (see remotemethods.cpp), parsed once; the call object and the tests read it from here.
// A reference server may register exactly these descriptions.

#include <QList>
#include <QString>

#include <optional>

namespace velkor {

// What a declared parameter or result is, before it becomes a DBX value kind.
enum class ParamKind {
    Integer, // 32-bit integer
    Int64,   // 64-bit integer (out only)
    Double,  // also dates and times as day numbers
    Boolean,
    String,     // wide string
    Object,     // a record in the JSON transfer form; objectClass names it
    Reader,     // TDBXReader: a row set
    DataPacket, // OleVariant: a complete table image
    Stream,     // TStream, always with an out Int64 length
    JsonArray,
};

enum class ParamDirection { In = 1, Out = 2, InOut = 3, Return = 4 };

struct ParamDesc
{
    QString name;
    ParamKind kind = ParamKind::Integer;
    ParamDirection direction = ParamDirection::In;
    QString objectClass; // for ParamKind::Object: the record's class name, e.g. "TSonucBilgisi"

    // The DBX value kind and subtype that travel on the wire.
    int dbxType() const;
    int dbxSubType() const;
};

struct MethodDesc
{
    QString name;                    // e.g. "SepetVer2"
    QList<ParamDesc> params;         // declared parameters, in order (ins and outs)
    std::optional<ParamDesc> result; // empty for a procedure; named "ReturnParameter"

    // "TServerMethods1." + name: the command text the server prepares.
    QString commandText() const;
    int inputCount() const;
};

inline constexpr const char *kServerClass = "TServerMethods1";
inline constexpr const char *kServerMethodCommandType = "DataSnap.ServerMethod";

// The whole table, in the order of its declarations.
const QList<MethodDesc> &serverMethods();
// One method by name; nullptr when the client does not call it.
const MethodDesc *findServerMethod(const QString &name);

// Parses one declaration in the form used by remotemethods.cpp:
//   Name(a: Integer; out b: Int64; c, d: string): TStream
// Throws std::invalid_argument on text it cannot read.
MethodDesc parseMethodDeclaration(const QString &declaration);

} // namespace velkor

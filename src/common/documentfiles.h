#pragma once
// Documents the distributor publishes: their kind from the file extension, the name a download is
// saved under, and the progress steps of a download read in 1024-byte chunks.

#include <QList>
#include <QString>

namespace velkor {

// The kind of a document path, by its extension (letter case ignored): .PDF 4; .XLSX, .XLS 6;
// .BMP, .PNG, .JPG 2; .DOC, .DOCX 3; .PPT, .PPTX 5; .MDB 1; any other or none 0.
int belgeTuru(const QString &path);

// A server-given file name reduced to a plain file name that stays inside the folder it is saved
// in: the part after the last folder separator, without characters file systems refuse, without
// trailing dots and blanks; "." / ".." / empty become "belge", and device names (CON, NUL, COM1,
// ...) get a leading "_".
QString guvenliDosyaAdi(const QString &serverName);

// The progress after each chunk of a download of `size` bytes: 100 * received / size.
QList<int> indirmeIlerlemesi(qint64 size);

} // namespace velkor

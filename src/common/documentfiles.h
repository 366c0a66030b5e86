#pragma once
// Documents the distributor publishes: their kind from the file extension, the name a download is
// saved under, whether a saved download may be opened, and the progress steps of a download read
// in 1024-byte chunks.

#include <QList>
#include <QString>

#include <functional>

namespace velkor {

// The kind of a document path, by its extension (letter case ignored): .PDF 4; .XLSX, .XLS 6;
// .BMP, .PNG, .JPG 2; .DOC, .DOCX 3; .PPT, .PPTX 5; .MDB 1; any other or none 0.
int belgeTuru(const QString &path);

// A server-given file name reduced to a plain file name that stays inside the folder it is saved
// in: the part after the last folder separator, without control and format characters (the
// bidirectional overrides that make "fdp.exe" read as "exe.pdf" among them) and without characters
// file systems refuse, without trailing dots and blanks; "." / ".." / empty become "belge", and
// device names (CON, NUL, CONIN$, COM1, LPT¹, ... with or without an extension) get a leading "_".
QString guvenliDosyaAdi(const QString &serverName);

// Whether a saved download named `savedName` may be opened with the system's program for it: only
// when its extension is one of the document kinds above and is the kind the list showed for it
// (`listedKind`, from the listed path). The plain text kind opens only as ".txt". Anything else
// (a program, a script, a shortcut, "fiyat.pdf.exe" listed as a PDF) is saved but not opened.
bool belgeAcilabilir(const QString &savedName, int listedKind);

// The path a download named `name` is saved under in `folder`: `name` itself when no such file
// exists or `replaceable` says the one there may be replaced; else the first free or replaceable
// "name (2).ext", "name (3).ext", ... Empty when none of the first thousand will do.
QString indirmeYolu(const QString &folder, const QString &name,
                    const std::function<bool(const QString &path)> &replaceable);

// The progress after each chunk of a download of `size` bytes: 100 * received / size.
QList<int> indirmeIlerlemesi(qint64 size);

} // namespace velkor

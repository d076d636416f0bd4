// Files that another writer makes (the lab report, an exported plot) put in
// place only when whole: the old file stays until the new one is complete.
#pragma once

#include <QString>

#include <functional>

class QByteArray;

namespace notebook {

// Writes a file that another writer makes (a report, a picture) through a
// temporary file beside `path`: `write` fills the temporary file at the path
// it is given (false and the reason in its second argument when it fails),
// `whole` checks the bytes it holds; only when both hold is the temporary
// flushed to the disk and renamed over `path`, which otherwise stays as it
// was. The file takes the old one's mode, or the usual one.
bool WriteThroughTemporary(const QString& path, const std::function<bool(const QString&, QString*)>& write,
                           const std::function<bool(const QByteArray&)>& whole, QString* error);

// True when `bytes` end as a whole PDF file ends: with its %%EOF marker.
bool IsWholePdf(const QByteArray& bytes);
// True when `bytes` end with a PNG picture's IEND chunk.
bool IsWholePng(const QByteArray& bytes);
// True when `bytes` end with an SVG drawing's closing tag.
bool IsWholeSvg(const QByteArray& bytes);

}  // namespace notebook

#pragma once
#include <QString>
#include <QStringList>

// The pasteboard type names used throughout Kestrova. They are the design's
// canonical names; each platform pasteboard translates them (the X11 one to
// MIME targets). Types without an entry here (custom markers such as
// "com.kestrova.self", the concealed and transient markers, other image
// formats such as "image/jpeg") keep their own names.
//
// Data under each type, as read and written through `Pasteboard`:
//   string, html, url, fileURL: UTF-8 text (fileURL: one absolute file URL)
//   rtf, png, tiff and other image types: the bytes of that format
//   color: four 16-bit components red, green, blue, alpha, in host byte
//          order (see PasteboardCodec::encodeColor)
namespace PasteboardType {
const QString& string();
const QString& rtf();
const QString& html();
const QString& png();
const QString& tiff();
const QString& url();
const QString& fileURL();
const QString& color();
// "org.nspasteboard.ConcealedType": password managers mark secrets with it.
const QString& concealed();

// Plain string, RTF and HTML: reads longer than asked for are cut, not refused.
bool isTextType(const QString& type);
// The raster types whose header gives the image's size, so that a copy can
// be judged before anything is decoded: PNG, TIFF, JPEG, BMP, GIF and WebP.
// Vector images (SVG and the like) are never parsed. The Qt image format
// that reads the type, or nothing when it is none of these or Qt cannot
// read it.
QByteArray imageFormat(const QString& type);
bool isImageType(const QString& type);
bool containsImageType(const QStringList& types);
} // namespace PasteboardType

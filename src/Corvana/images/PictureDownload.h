#pragma once

// The download of a generated picture: a plain GET of the URL the backend
// named (no extra headers, no token; the HTTP status is not looked at), whose
// bytes must decode as a picture. The URL comes from outside, so the download
// guards itself: only http and https URLs are fetched, a transfer that goes
// past maximumBytes is aborted, a picture of more than maximumPixels is
// refused before it is decoded, and a download that has not finished after
// timeoutMilliseconds is given up. Each of these ends like a failed download.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace PictureDownload {

inline constexpr qint64 maximumBytes = 25 * 1024 * 1024;
inline constexpr qint64 maximumPixels = 50'000'000;
inline constexpr int timeoutMilliseconds = 60'000;

// The picture, or nothing when the download failed or its bytes are not an
// acceptable picture.
using Completion = std::function<void(const std::optional<QImage>& picture)>;

// The URL of a text, or nothing when the text is not a URL at all (empty, or
// not parseable). A parseable URL that cannot be fetched is not refused here.
std::optional<QUrl> parseURL(const QString& text);

// Whether a URL is one the download fetches: http or https with a host.
bool isFetchable(const QUrl& url);

// The picture in bytes: nothing when they are not a picture, or when the
// picture has more than maximumPixels (checked before decoding).
std::optional<QImage> decodePicture(const QByteArray& bytes);

// Fetches url and decodes the bytes off the main thread. completion runs
// once, on the main thread and never inside this call, unless receiver has
// been destroyed by then: a closed screen hears nothing, and its download is
// aborted.
void fetch(const QUrl& url, QObject* receiver, Completion completion);

} // namespace PictureDownload

#pragma once

// ChatPictures: the form in which pictures attached to a chat message are
// stored and sent. A picture is reduced to at most 1024 logical pixels per
// side (aspect kept), drawn at a device pixel ratio of 1 over white (JPEG has
// no transparency) and encoded as JPEG: quality 70 for the files kept with
// the chat, quality 80, as Base64 text, for the request.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QStringList>

#include <optional>
#include <vector>

class ChatPictures {
public:
    static constexpr int maximumSide = 1024;
    static constexpr int storingQuality = 70;
    static constexpr int sendingQuality = 80;

    // The size a picture of `size` logical pixels is drawn at: unchanged up
    // to 1024 per side, otherwise scaled down so that its longer side is
    // 1024; no side becomes 0.
    static QSize storedSize(QSize size);

    // The picture at its stored size as JPEG of `quality` (0-100); nothing
    // for a picture that cannot be encoded (a null image).
    static std::optional<QByteArray> jpegData(const QImage& picture, int quality);

    // The JPEG files of the pictures to keep with a message, in order;
    // pictures that cannot be encoded are left out.
    static std::vector<QByteArray> preparedForStoring(const std::vector<QImage>& pictures);

    // The pictures for the request: JPEG as standard Base64 without line
    // breaks, in order; pictures that cannot be encoded are left out.
    static QStringList preparedForSending(const std::vector<QImage>& pictures);
};

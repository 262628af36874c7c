#pragma once

// SamplePictures: the pictures of the screenshots, drawn in memory so that no
// photo file is needed: a landscape the user attaches to a question and an
// illustration an answer brings back. Both come out the same on every run.

#include <QByteArray>
#include <QImage>

class SamplePictures {
public:
    SamplePictures() = delete;

    // A lake below mountains at sunset, 4:3, as a phone photo would be.
    static QImage sunsetLake();
    // A lighthouse on a rocky shore at night in a flat style, square, as a
    // generated picture is.
    static QImage lighthouseAtNight();

    // The picture encoded as the chat keeps it (JPEG).
    static QByteArray encoded(const QImage& image);
};

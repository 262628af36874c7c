#pragma once

// One entry of the image history and the stored form of the list: a UTF-8
// JSON array of objects with the keys "id", "type", "imageUrl", "prompt",
// "response", "timestamp" and "style" ("timestamp" in seconds since
// 2001-01-01 UTC; "response" and "style" left out when absent).

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

enum class HistoryItemType { generated, analyzed };

QString historyItemTypeText(HistoryItemType type);
std::optional<HistoryItemType> historyItemTypeFromText(QStringView text);

struct HistoryItem {
    // A random UUID in upper case.
    QString id;
    HistoryItemType type = HistoryItemType::generated;
    // The picture's file name in the documents directory, never a path.
    QString imageUrl;
    // The description (generated) or the question (analyzed), as typed.
    QString prompt;
    // The answer of an analyzed entry.
    std::optional<QString> response;
    QDateTime timestamp;
    // The art style of a generated entry.
    std::optional<QString> style;
    // In memory only; never stored.
    std::optional<QImage> thumbnailImage;
    std::optional<QImage> fullImage;

    QJsonObject toJson() const;
    static std::optional<HistoryItem> fromJson(const QJsonObject& object);

    // The stored list. Decoding fails as a whole when any entry lacks a
    // required key, holds a value of the wrong type or has an unknown type.
    static QByteArray encodeList(const std::vector<HistoryItem>& items);
    static std::optional<std::vector<HistoryItem>> decodeList(QByteArrayView bytes);

    bool operator==(const HistoryItem&) const = default;
};

#pragma once

// TextScale: how large the chats' text is drawn (the messages, the answers
// with their headings and code, the zoomed text), in percent of the normal
// size: 80 to 200 in steps of 10. Kept under its own defaults key, written
// on every change, and announced to the screens on show, which lay out again.
// Main thread only.

#include <QFont>
#include <QObject>
#include <QString>

#include <cstdint>

class DefaultsStore;

class TextScale : public QObject {
    Q_OBJECT

public:
    static inline const QString defaultsKey = QStringLiteral("textScale");
    static constexpr int normalPercent = 100;
    static constexpr int minimumPercent = 80;
    static constexpr int maximumPercent = 200;
    static constexpr int stepPercent = 10;

    // Reads the stored size; a stored value that is not a whole number counts
    // as normal, one off the steps as the nearest step.
    explicit TextScale(DefaultsStore& store, QObject* parent = nullptr);

    // The process's text size on the standard defaults store.
    static TextScale& shared();

    int percent() const { return m_percent; }
    // Rounded to the nearest step within the range; stored and announced
    // only when it changes.
    void setPercent(int percent);
    void larger() { setPercent(m_percent + stepPercent); }
    void smaller() { setPercent(m_percent - stepPercent); }
    void reset() { setPercent(normalPercent); }

    // font at this size (its point or pixel size times the percentage).
    QFont scaled(const QFont& font) const;

signals:
    void changed(int percent);

private:
    static int fitted(std::int64_t percent);

    DefaultsStore& m_store;
    int m_percent = normalPercent;
};

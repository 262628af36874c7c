#pragma once

// The remote-configuration service: default values set by the app, values
// fetched as one JSON object from a configured URL, and an activation step
// that makes the fetched values the active ones. Activated values are kept in
// a file so that the next run starts with them. Every value is held as text;
// numbers are read from that text.
//
// Values can be secrets (the access token is one), so neither this class nor
// its callers log a value. Main thread only; completions run queued on the
// main thread, never inside the call that started the operation.

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

class QNetworkReply;

class RemoteConfigService : public QObject {
    Q_OBJECT

public:
    enum class FetchStatus { Success, Failure };

    // A default is text or a number.
    using DefaultValue = std::variant<QString, double>;
    using Values = QHash<QString, QString>;
    // error is set exactly when status is Failure. Completions must not be empty.
    using FetchCompletion =
        std::function<void(FetchStatus status, const std::optional<QString>& error)>;
    // changed: whether fetched values became active; error: they are active but
    // could not be kept for the next run.
    using ActivateCompletion =
        std::function<void(bool changed, const std::optional<QString>& error)>;

    // Answers larger than this are refused.
    static constexpr qint64 maxAnswerBytes = 1024 * 1024;
    static constexpr int fetchTimeoutMilliseconds = 60'000;

    // url: where fetch reads the values (empty: every fetch fails);
    // storageFile: where activated values are kept, read back here.
    RemoteConfigService(QUrl url, QString storageFile, QObject* parent = nullptr);

    // The process's service on the remoteConfigURL build setting, keeping its
    // values in <data>/RemoteConfig/activated.json. Needs the application object.
    static RemoteConfigService& shared();

    void setDefaults(const QHash<QString, DefaultValue>& defaults);
    void fetch(FetchCompletion completion);
    void activate(ActivateCompletion completion);

    // The active value of key, else its default, else none.
    std::optional<QString> stringValue(const QString& key) const;
    // That text read as a number; none when absent or not a number.
    std::optional<double> numberValue(const QString& key) const;

private:
    void finishFetch(QNetworkReply* reply, bool tooLarge, const FetchCompletion& completion);
    void readKeptValues();
    void runLater(std::function<void()> work);

    QUrl m_url;
    QString m_storageFile;
    QNetworkAccessManager m_network;
    Values m_defaults;
    Values m_active;
    std::optional<Values> m_fetched;
};

#pragma once

// The outcome of an operation that can fail: its value, or a one-line reason
// why there is none.
//
//     Result<QByteArray> readAll(const QString& path) {
//         QFile file(path);
//         if (!file.open(QIODevice::ReadOnly))
//             return Failure{file.errorString()};
//         return file.readAll();
//     }
//
//     const Result<QByteArray> bytes = readAll(path);
//     if (!bytes)
//         return Failure{path + QStringLiteral(" cannot be read: ") + bytes.error()};
//     use(*bytes);
//
// Result<void> is the outcome of an operation that gives nothing back.

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why an operation failed; returned in place of its value.
struct Failure {
    QString reason;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_outcome(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure)
        : m_outcome(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_outcome.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok() (std::bad_variant_access otherwise).
    const T& operator*() const { return std::get<0>(m_outcome); }
    T& operator*() { return std::get<0>(m_outcome); }
    const T* operator->() const { return &**this; }
    T* operator->() { return &**this; }

    // The reason of the failure; empty when ok().
    QString error() const { return ok() ? QString() : std::get<1>(m_outcome).reason; }

private:
    std::variant<T, Failure> m_outcome;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure)
        : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure; }
    explicit operator bool() const { return ok(); }

    // The reason of the failure; empty when ok().
    QString error() const { return m_failure ? m_failure->reason : QString(); }

private:
    std::optional<Failure> m_failure;
};

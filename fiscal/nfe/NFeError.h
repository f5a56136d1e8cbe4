#pragma once

#include <QString>
#include <stdexcept>

// Errors of the NF-e reading path. The message is Portuguese text kept as UTF-8
// so that what() can travel through std::exception handlers unchanged.
class ENFeError : public std::runtime_error
{
public:
    explicit ENFeError(const QString &msg)
        : std::runtime_error(msg.toStdString()) { }
    QString message() const { return QString::fromUtf8(what()); }
};

// A text that does not convert to the number, date or time asked for.
class EConvertError : public ENFeError
{
public:
    using ENFeError::ENFeError;
};

// A code outside one of the exact-match code lists.
class EComponenteNFe : public ENFeError
{
public:
    using ENFeError::ENFeError;
};

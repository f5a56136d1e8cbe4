#pragma once
// Runs a test's body in the shops' time zone, America/Sao_Paulo, whatever zone the
// suite runs under, and restores the zone afterwards. Its older years have
// daylight-saving time: 2018-11-04 00:00 to 00:59 never happened (the clocks went to
// 01:00) and 2019-02-16 23:00 to 23:59 happened twice.
#include <QByteArray>
#include <time.h>

namespace ts {

class ZoneGuard
{
public:
    explicit ZoneGuard(const char *zone = "America/Sao_Paulo")
        : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneGuard()
    {
        if (m_had) qputenv("TZ", m_old);
        else qunsetenv("TZ");
        tzset();
    }
    ZoneGuard(const ZoneGuard &) = delete;
    ZoneGuard &operator=(const ZoneGuard &) = delete;

private:
    QByteArray m_old;
    bool m_had;
};

} // namespace ts

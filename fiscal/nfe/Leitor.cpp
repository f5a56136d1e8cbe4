/*
 * Reads fields from a note's text by plain string searches for tags instead of an XML parser.
 * TLeitor keeps the loaded text in Arquivo; rExtrai cuts one group out of the text at the level
 * above and stores it both in FNivel at its level and in Grupo. rCampo, rCampoCNPJCPF and
 * rAtributo read only from Grupo, so a group must be extracted, or GroupRestore called, before
 * fields are read. Values come back as TValorCampo, tagged as text, integer, floating or
 * date-time, where a date-time is days from a base date plus the fraction of a day.
 */
#include "fiscal/nfe/Leitor.h"

#include "fiscal/nfe/NFeError.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTextStream>
#include <QTime>

#include <cmath>
#include <limits>

namespace {

// Level 0 holds the whole loaded text and levels 1 to 10 hold extracted groups; Nivel and rExtrai
// both check against this bound.
constexpr int kNiveis = 11;

// Blanks and control characters, as the files put them around values.
bool ehBranco(QChar c)
{
    return c.unicode() <= 0x20;
}

QStringView aparar(QStringView s)
{
    qsizetype i = 0, f = s.size();
    while (i < f && ehBranco(s.at(i)))
        ++i;
    while (f > i && ehBranco(s.at(f - 1)))
        --f;
    return s.mid(i, f - i);
}

QString aparar(const QString &s)
{
    const QStringView v = aparar(QStringView(s));
    return v.size() == s.size() ? s : v.toString();
}

QStringView apararDireita(QStringView s)
{
    qsizetype f = s.size();
    while (f > 0 && ehBranco(s.at(f - 1)))
        --f;
    return s.left(f);
}

// Upper-cases ASCII letters only, so every position of the copy matches the
// original (a full Unicode upper-casing may change the length).
QString maiusculasAscii(const QString &s)
{
    QString r = s;
    for (QChar &c : r) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(u - (u'a' - u'A'));
    }
    return r;
}

bool soDigitos(QStringView s, int base)
{
    // An empty run is not digits, so an empty date part or an empty numeric reference such as
    // "&#;" is rejected.
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        const bool dec = u >= u'0' && u <= u'9';
        const bool hex = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!(dec || (base == 16 && hex)))
            return false;
    }
    return true;
}

// Strict conversion of a number text written with "." (no group separators).
bool converterNumero(const QString &t, double &valor)
{
    if (t.isEmpty())
        return false;
    // Only digits, point, signs and exponent letters pass, so a comma, spaces or words are refused
    // before QLocale sees the text; the C locale then requires "." as the decimal point.
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'+' || u == u'-' || u == u'e'
              || u == u'E'))
            return false;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    valor = v;
    return true;
}

[[noreturn]] void erroNumero(const QString &s)
{
    throw EConvertError(QStringLiteral("'%1' não é um número válido").arg(s));
}

// A part of a date or time: the characters [inicio, inicio+tamanho) counted
// from 1, which must be digits.
int parte(const QString &s, int inicio, int tamanho)
{
    // Positions count from 1: parte(s, 6, 2) takes the sixth and seventh characters, the month in
    // "AAAA-MM-DD". A text that is too short gives a shorter or empty piece, which fails the digit
    // check and throws.
    const QString p = s.mid(inicio - 1, tamanho);
    if (!soDigitos(p, 10))
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(p));
    return p.toInt();
}

int parteOuZero(const QString &s, int inicio, int tamanho)
{
    const QString p = s.mid(inicio - 1, tamanho);
    return soDigitos(p, 10) ? p.toInt() : 0;
}

double fracaoHora(int h, int mi, int se)
{
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59)
        throw EConvertError(QStringLiteral("'%1:%2:%3' não é uma hora válida")
                                .arg(h, 2, 10, QLatin1Char('0'))
                                .arg(mi, 2, 10, QLatin1Char('0'))
                                .arg(se, 2, 10, QLatin1Char('0')));
    // Fraction of a day: 12:00:00 gives 43200 / 86400 = 0.5, and 06:00:00 gives 0.25.
    return (h * 3600 + mi * 60 + se) / 86400.0;
}

const QDate &dataBase()
{
    static const QDate d(1899, 12, 30);
    return d;
}

double diasDe(int ano, int mes, int dia)
{
    const QDate d(ano, mes, dia);
    // Years outside 1 to 9999 are refused besides the dates QDate rejects; the result counts days
    // from the base date, so the day after it is 1 and the day before is -1.
    if (ano < 1 || ano > 9999 || !d.isValid())
        throw EConvertError(QStringLiteral("'%1-%2-%3' não é uma data válida")
                                .arg(ano, 4, 10, QLatin1Char('0'))
                                .arg(mes, 2, 10, QLatin1Char('0'))
                                .arg(dia, 2, 10, QLatin1Char('0')));
    return static_cast<double>(dataBase().daysTo(d));
}

// Days and time of day combined as the stored date-time value: before the base
// date the time still counts forwards from midnight.
double combinar(double dias, double fracao)
{
    // Example: day -1 at 06:00 gives -1 - 0.25 = -1.25; DataHoraToQDateTime takes it apart again
    // with trunc and fabs, getting day -1 and fraction 0.25.
    return dias >= 0 ? dias + fracao : dias - fracao;
}

// Entity decoding in one pass. Numeric references become the code point they
// name; "&#0;", surrogates and values beyond U+10FFFF stay as written.
bool referenciaNumerica(QStringView corpo, char32_t &cp)
{
    // corpo: what stands between "&#" and ";"
    int base = 10;
    QStringView digitos = corpo;
    if (!corpo.isEmpty() && (corpo.front() == u'x' || corpo.front() == u'X')) {
        base = 16;
        digitos = corpo.mid(1);
    }
    // At most ten digits keeps toULongLong in range; the checks below then keep zero, surrogates
    // and values past U+10FFFF out, and the caller writes those references back unchanged.
    if (!soDigitos(digitos, base) || digitos.size() > 10)
        return false;
    bool ok = false;
    const qulonglong v = digitos.toULongLong(&ok, base);
    if (!ok || v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return false;
    cp = static_cast<char32_t>(v);
    return true;
}

const QHash<QString, QChar> &entidadesNomeadas()
{
    // Built once, on first call. Keys hold the whole entity with "&" and ";", since decodificar
    // looks up the text it cut out as it stands.
    static const QHash<QString, QChar> t = [] {
        QHash<QString, QChar> h;
        h.insert(QStringLiteral("&nbsp;"), QChar(u' '));
        h.insert(QStringLiteral("&amp;"), QChar(u'&'));
        h.insert(QStringLiteral("&lt;"), QChar(u'<'));
        h.insert(QStringLiteral("&gt;"), QChar(u'>'));
        h.insert(QStringLiteral("&quot;"), QChar(u'"'));
        h.insert(QStringLiteral("&#39;"), QChar(u'\''));
        h.insert(QStringLiteral("&apos;"), QChar(u'\''));
        h.insert(QStringLiteral("&cent;"), QChar(0x00A2));
        h.insert(QStringLiteral("&pound;"), QChar(0x00A3));
        h.insert(QStringLiteral("&yen;"), QChar(0x00A5));
        h.insert(QStringLiteral("&euro;"), QChar(0x20AC));
        h.insert(QStringLiteral("&copy;"), QChar(0x00A9));
        h.insert(QStringLiteral("&reg;"), QChar(0x00AE));
        struct Letra
        {
            const char *nome;
            char16_t maiuscula;
        };
        static constexpr Letra letras[] = {
            {"Agrave", 0xC0},
            {"Aacute", 0xC1},
            {"Acirc", 0xC2},
            {"Atilde", 0xC3},
            {"Auml", 0xC4},
            {"Ccedil", 0xC7},
            {"Egrave", 0xC8},
            {"Eacute", 0xC9},
            {"Ecirc", 0xCA},
            {"Euml", 0xCB},
            {"Igrave", 0xCC},
            {"Iacute", 0xCD},
            {"Icirc", 0xCE},
            {"Iuml", 0xCF},
            {"Ograve", 0xD2},
            {"Oacute", 0xD3},
            {"Ocirc", 0xD4},
            {"Otilde", 0xD5},
            {"Ouml", 0xD6},
            {"Ugrave", 0xD9},
            {"Uacute", 0xDA},
            {"Ucirc", 0xDB},
            {"Uuml", 0xDC},
        };
        // Each row gives two entries: "Aacute" yields "&Aacute;" for 0xC1 and "&aacute;" for 0xE1.
        for (const Letra &l : letras) {
            const QString nome = QString::fromLatin1(l.nome);
            h.insert(QLatin1Char('&') + nome + QLatin1Char(';'), QChar(l.maiuscula));
            // The lower-case letter sits 0x20 above its capital in Latin-1.
            h.insert(QLatin1Char('&') + nome.at(0).toLower() + nome.mid(1) + QLatin1Char(';'),
                     QChar(char16_t(l.maiuscula + 0x20)));
        }
        return h;
    }();
    return t;
}

QString decodificar(const QString &s)
{
    QString r;
    r.reserve(s.size());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = s.at(i);
        if (ch != u'&') {
            r += ch;
            ++i;
            continue;
        }
        // The candidate runs from the "&" to the next ";", however far away. A "&" with no later
        // ";" is copied as a plain character. Otherwise the whole run is replaced if known, or
        // copied unchanged if not, and scanning resumes after the ";".
        const qsizetype fim = s.indexOf(u';', i + 1);
        if (fim < 0) {
            r += ch;
            ++i;
            continue;
        }
        const QString ent = s.mid(i, fim - i + 1);
        i = fim + 1;
        // Anything starting "&#" takes the numeric path and never the named table.
        if (ent.size() > 2 && ent.at(1) == u'#') {
            char32_t cp = 0;
            const QStringView corpo = QStringView(ent).mid(2, ent.size() - 3);
            if (referenciaNumerica(corpo, cp))
                r += QString::fromUcs4(&cp, 1);
            else
                r += ent;
            continue;
        }
        const auto &t = entidadesNomeadas();
        const auto it = t.constFind(ent);
        r += it != t.constEnd() ? QString(*it) : ent;
    }
    return r;
}

int posicao(qsizetype idx)
{
    return static_cast<int>(idx) + 1;
} // 0 when not found

} // namespace

// ---------------------------------------------------------------------------
// Dates

TDataHora EncodeDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo)
{
    return combinar(diasDe(ano, mes, dia), fracaoHora(hora, minuto, segundo));
}

QDateTime DataHoraToQDateTime(TDataHora valor)
{
    // 0.0 means no value and yields an invalid QDateTime, as does a value that is not finite.
    if (valor == 0.0 || !std::isfinite(valor))
        return QDateTime();
    const double dias = std::trunc(valor);
    const double fracao = std::fabs(valor - dias);
    // The fraction is rounded to whole milliseconds: 0.5 gives 43,200,000 ms, which is 12:00:00 on
    // the day found by trunc.
    const qint64 ms = std::llround(fracao * 86400000.0);
    return QDateTime(dataBase().addDays(static_cast<qint64>(dias)), QTime(0, 0)).addMSecs(ms);
}

TDataHora QDateTimeToDataHora(const QDateTime &dt)
{
    if (!dt.isValid())
        return 0.0;
    const double dias = static_cast<double>(dataBase().daysTo(dt.date()));
    return combinar(dias, dt.time().msecsSinceStartOfDay() / 86400000.0);
}

// ---------------------------------------------------------------------------
// Field values

TValorCampo TValorCampo::texto(const QString &s)
{
    // Each factory sets the tag and only the member of its kind; Inteiro and Inteiro64 share
    // m_inteiro, and Flutuante and DataHora share m_flutuante.
    TValorCampo v;
    v.m_tipo = Texto;
    v.m_texto = s;
    return v;
}

TValorCampo TValorCampo::inteiro(qint32 i)
{
    TValorCampo v;
    v.m_tipo = Inteiro;
    v.m_inteiro = i;
    return v;
}

TValorCampo TValorCampo::inteiro64(qint64 i)
{
    TValorCampo v;
    v.m_tipo = Inteiro64;
    v.m_inteiro = i;
    return v;
}

TValorCampo TValorCampo::flutuante(double d)
{
    TValorCampo v;
    v.m_tipo = Flutuante;
    v.m_flutuante = d;
    return v;
}

TValorCampo TValorCampo::dataHora(TDataHora d)
{
    TValorCampo v;
    v.m_tipo = DataHora;
    v.m_flutuante = d;
    return v;
}

QString TValorCampo::toString() const
{
    switch (m_tipo) {
    case Texto:
        return m_texto;
    case Inteiro:
    case Inteiro64:
        return QString::number(m_inteiro);
    case Flutuante:
        return QString::number(m_flutuante, 'f', QLocale::FloatingPointShortest);
    case DataHora: {
        // A zero date-time prints as empty text, the same no-value rule DataHoraToQDateTime
        // applies.
        if (m_flutuante == 0.0)
            return QString();
        const QDateTime dt = DataHoraToQDateTime(m_flutuante);
        // A value at midnight prints only the date in ISO form; any other prints date and time to
        // the second, with milliseconds dropped.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    }
    return QString();
}

qint64 TValorCampo::toInt64() const
{
    switch (m_tipo) {
    case Texto: {
        // Text is trimmed and a blank one reads 0; the C locale accepts only an integer here, so
        // "1.5" throws EConvertError.
        const QString t = aparar(m_texto);
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const qint64 v = QLocale::c().toLongLong(t, &ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
        return v;
    }
    case Inteiro:
    case Inteiro64:
        return m_inteiro;
    case Flutuante:
    case DataHora: {
        // A date-time is rounded as a plain number too, so a time of 18:00 (fraction 0.75) counts
        // as the next day. The bounds check keeps the cast within qint64.
        const double r = std::nearbyint(m_flutuante); // default rounding: halves to even
        if (!std::isfinite(r) || r >= 9223372036854775808.0 || r < -9223372036854775808.0)
            erroNumero(toString());
        return static_cast<qint64>(r);
    }
    }
    return 0;
}

qint32 TValorCampo::toInt() const
{
    const qint64 v = toInt64();
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(v));
    return static_cast<qint32>(v);
}

double TValorCampo::toDouble() const
{
    switch (m_tipo) {
    case Texto:
        // Only an empty text reads 0; a text of blanks is passed on, trims to empty there and
        // throws.
        return m_texto.isEmpty() ? 0.0 : DecimalTextToFloat(m_texto);
    case Inteiro:
    case Inteiro64:
        return static_cast<double>(m_inteiro);
    case Flutuante:
    case DataHora:
        return m_flutuante;
    }
    return 0.0;
}

bool TValorCampo::operator==(const TValorCampo &o) const
{
    // Kinds must match: inteiro(1) and inteiro64(1) are not equal, and neither are flutuante(0)
    // and dataHora(0).
    if (m_tipo != o.m_tipo)
        return false;
    switch (m_tipo) {
    case Texto: return m_texto == o.m_texto;
    case Inteiro:
    case Inteiro64: return m_inteiro == o.m_inteiro;
    case Flutuante:
    case DataHora: return m_flutuante == o.m_flutuante;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Text helpers

double DecimalTextToFloat(const QString &s)
{
    QString t = aparar(s);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only the last separator is the decimal one: 1.234,56 and 1,234.56 read 1234.56.
    qsizetype ultimo = t.lastIndexOf(QLatin1Char('.'));
    // Trace: after the comma swap "1.234,56" is "1.234.56"; the last point is at index 5, the
    // points before it are removed, and "1234" + ".56" is parsed.
    if (ultimo > 0) {
        QString semGrupos = t.left(ultimo);
        semGrupos.remove(QLatin1Char('.'));
        t = semGrupos + t.mid(ultimo);
    }
    double v = 0;
    if (!converterNumero(t, v))
        erroNumero(s);
    return v;
}

double DecimalTextToFloatDef(const QString &s, double padrao)
{
    // An empty text gives padrao without parsing; a failed conversion that is an ENFeError gives
    // padrao too.
    if (s.isEmpty())
        return padrao;
    try {
        return DecimalTextToFloat(s);
    } catch (const ENFeError &) {
        return padrao;
    }
}

double ImpliedDecimalToFloat(const QString &s, int decimais)
{
    QString t = s;
    // Digits carry an implied point: "12345" with 2 decimals becomes "123.45", and "5" with 3 is
    // padded to "005" and becomes "0.005". With 0 or fewer decimals the text is parsed as it
    // stands.
    if (decimais > 0) {
        if (t.size() < decimais)
            t = QString(decimais - t.size(), QLatin1Char('0')) + t;
        t.insert(t.size() - decimais, QLatin1Char('.'));
    }
    double v = 0;
    if (!converterNumero(t, v))
        erroNumero(s);
    return v;
}

QString DecodificarEntidades(const QString &s)
{
    return decodificar(s);
}

QString DecodificarAtributo(const QString &s)
{
    QString r = s;
    const QString abreCData = QStringLiteral("<![CDATA[");
    // With a CDATA opening, only the markers are removed and the content is not entity-decoded;
    // without one, entities are decoded. Both results are trimmed.
    const qsizetype p = r.indexOf(abreCData);
    if (p < 0) {
        r = decodificar(r);
    } else {
        r.remove(p, abreCData.size());
        const qsizetype f = r.indexOf(QLatin1String("]]>"));
        if (f >= 0)
            r.remove(f, 3);
    }
    return aparar(r);
}

QString SomenteNumeros(const QString &s)
{
    QString r;
    for (QChar c : s) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            r += c;
    }
    return r;
}

// ---------------------------------------------------------------------------
// TLeitor

TLeitor::TLeitor()
{
    // Filling all kNiveis slots up front keeps the indexed reads and writes in Nivel and rExtrai
    // in range.
    for (int i = 0; i < kNiveis; ++i)
        FNivel.append(QString());
}

QString TLeitor::Nivel(int nivel) const
{
    if (nivel < 0 || nivel >= kNiveis)
        return QString();
    return FNivel.at(nivel);
}

QString TLeitor::rExtrai(int nivel, const QString &TagInicio, const QString &TagFim, int item)
{
    if (nivel < 1 || nivel >= kNiveis)
        throw ENFeError(QStringLiteral("Nível de leitura fora da faixa de 1 a 10: %1").arg(nivel));

    // Level 0 is refreshed from Arquivo on every call, so level 1 always searches the text most
    // recently loaded.
    FNivel[0] = Arquivo;
    const QString inicio = aparar(TagInicio);
    QString fim = aparar(TagFim);
    if (fim.isEmpty())
        fim = inicio;

    // The level text may be the whole note: it is searched through views, and only the
    // group found is copied.
    const QString acima = FNivel.at(nivel - 1);
    QStringView texto(acima);
    Grupo.clear();
    // Grupo is cleared before any early return, so every failed search leaves Grupo empty while
    // FNivel at this level keeps its earlier group.
    if (inicio.isEmpty())
        return QString();

    const QString fecha = QStringLiteral("</") + fim + QLatin1Char('>');
    // Also matches a closing tag whose name goes on after a ":".
    const QString fechaPrefixo = QStringLiteral("</") + fim + QLatin1Char(':');
    const auto acharFecha = [&](QStringView t) {
        qsizetype p = t.indexOf(fecha);
        if (p < 0)
            p = t.indexOf(fechaPrefixo);
        return p;
    };

    // Skip the groups before the wanted one. Without enough closing tags the
    // wanted group does not exist.
    for (int i = 1; i < item; ++i) {
        // Only the exact closing tag counts when skipping: item 3 skips past two closings, and an
        // item of 1 or less skips none.
        const qsizetype p = texto.indexOf(fecha);
        if (p < 0)
            return QString();
        texto = texto.mid(p + fecha.size());
    }

    // The wanted group ends at the first closing tag; the opening searched for is
    // the first one before it. A group whose closing tag is missing (a damaged or
    // cut file) runs to the end of the text, so what it does hold can be read.
    qsizetype p = acharFecha(texto);
    // This first cut keeps the search for the opening tag within the text up to the wanted group's
    // end.
    if (p >= 0)
        texto = texto.left(p + fecha.size() + 1);

    // Tried in this order, and the first match wins: "<tag>", then "<tag " with attributes, then
    // "<tag:".
    qsizetype a = texto.indexOf(QString(QLatin1Char('<') + inicio + QLatin1Char('>')));
    if (a < 0)
        a = texto.indexOf(QString(QLatin1Char('<') + inicio + QLatin1Char(' ')));
    if (a < 0)
        a = texto.indexOf(QString(QLatin1Char('<') + inicio + QLatin1Char(':')));
    if (a < 0)
        return QString();

    // Second cut, from the opening: for "<a><b>1</b></a>" with b wanted, the group is "<b>1</b>",
    // with trailing blanks removed.
    texto = texto.mid(a);
    p = acharFecha(texto);
    if (p >= 0)
        texto = texto.left(p + fecha.size());
    const QString grupo = apararDireita(texto).toString();

    FNivel[nivel] = grupo;
    Grupo = grupo;
    return grupo;
}

const QString &TLeitor::GrupoBusca()
{
    // The upper-case copy is rebuilt only when Grupo holds a different buffer or length than the
    // cached one. maiusculasAscii keeps every position, so an index found in the copy addresses
    // the same character in Grupo; this lets rCampo match tags case-insensitively yet read the
    // original text.
    if (Grupo.constData() != FGrupoBuscaDe.constData() || Grupo.size() != FGrupoBuscaDe.size()) {
        FGrupoBuscaDe = Grupo;
        FGrupoBusca = maiusculasAscii(Grupo);
    }
    return FGrupoBusca;
}

TValorCampo TLeitor::rCampo(TnfeTipoCampo Tipo, const QString &TAG, const QString &TAGparada)
{
    const QString tag = maiusculasAscii(aparar(TAG));
    const QString &g = GrupoBusca();
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');

    // Positions from 1, 0 when not found.
    const int p = posicao(g.indexOf(abre));
    const QString parada = aparar(TAGparada);
    int c;
    if (!parada.isEmpty()) {
        // With a stop tag, the limit c is where that tag opens; if it is absent, c falls back to p
        // so the check below still passes. Without one, c is where the closing tag starts.
        c = posicao(g.indexOf(QLatin1Char('<') + maiusculasAscii(parada) + QLatin1Char('>')));
        if (c == 0)
            c = p;
    } else {
        c = posicao(g.indexOf(fecha));
    }

    QString conteudo;
    // Content is read only when the limit is not before the opening. When nothing is found, c and
    // p are both 0, and the closing-tag search below leaves the content empty.
    if (c >= p) {
        qsizetype ini; // index from 0
        if (p > 0) {
            ini = p - 1 + abre.size();
        } else {
            // The opening tag carries attributes: the content starts after the
            // ">" that ends it.
            const qsizetype q = Grupo.left(c).lastIndexOf(QLatin1Char('>'));
            ini = q >= 0 ? q + 1 : 0;
        }
        // The end is always the first closing tag, even when a stop tag set c; if it lies before
        // the start, the content stays empty.
        const qsizetype f = g.indexOf(fecha);
        if (f >= ini)
            conteudo = aparar(Grupo.mid(ini, f - ini));
    }

    switch (Tipo) {
    case tcStr:
        // tcStr decodes entities; tcEsp keeps the text raw.
        return TValorCampo::texto(DecodificarEntidades(conteudo));
    case tcEsp:
        return TValorCampo::texto(conteudo);
    case tcInt: {
        if (conteudo.isEmpty())
            return TValorCampo::inteiro(0);
        bool ok = false;
        // Only digits are kept, so signs and separators are dropped; a run too long for 32 bits
        // fails and reads 0.
        const qint32 v = SomenteNumeros(conteudo).toInt(&ok);
        return TValorCampo::inteiro(ok ? v : 0);
    }
    case tcInt64: {
        if (conteudo.isEmpty())
            return TValorCampo::inteiro64(0);
        bool ok = false;
        const qint64 v = SomenteNumeros(conteudo).toLongLong(&ok);
        return TValorCampo::inteiro64(ok ? v : 0);
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe7:
    case tcDe8:
    case tcDe10: {
        // When FloatIsIntString is false, the text is read as a decimal with "," or "."; when
        // true, the digits carry implied decimals by kind, so "1250" as tcDe2 reads 12.50.
        if (!FloatIsIntString)
            return TValorCampo::flutuante(DecimalTextToFloatDef(conteudo, 0));
        int decimais = 2;
        switch (Tipo) {
        case tcDe3: decimais = 3; break;
        case tcDe4: decimais = 4; break;
        case tcDe5: decimais = 5; break;
        case tcDe6: decimais = 6; break;
        case tcDe7: decimais = 7; break;
        case tcDe8: decimais = 8; break;
        case tcDe10: decimais = 10; break;
        default: break;
        }
        return TValorCampo::flutuante(ImpliedDecimalToFloat(conteudo, decimais));
    }
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
    case tcDe1:
        // These kinds are not read here; asking for one throws ENFeError naming the tag and its
        // content.
        throw ENFeError(QStringLiteral("Tag <%1> com conteúdo inválido. %2").arg(tag, conteudo));
    default:
        break;
    }

    // Date and time kinds.
    if (conteudo.isEmpty())
        return TValorCampo::inteiro(0);
    const QString &s = conteudo;
    double valor = 0;
    switch (Tipo) {
    case tcDat:
        valor = diasDe(parte(s, 1, 4), parte(s, 6, 2), parte(s, 9, 2));
        break;
    case tcDatHor:
        // With a "/", the date is "DD/MM/AAAA", and the time starts at position 12 when a "T" or
        // space follows the date, or at 11 otherwise. Without one, the text is
        // "AAAA-MM-DDTHH:MM:SS". Seconds are optional in both, and anything after them is not
        // read.
        if (s.contains(QLatin1Char('/'))) {
            const double dias = diasDe(parte(s, 7, 4), parte(s, 4, 2), parte(s, 1, 2));
            const bool separado = s.size() > 10 && (s.at(10) == u'T' || s.at(10) == u' ');
            const int h = separado ? 12 : 11;
            valor = combinar(dias, fracaoHora(parte(s, h, 2), parte(s, h + 3, 2),
                                              parteOuZero(s, h + 6, 2)));
        } else {
            const double dias = diasDe(parte(s, 1, 4), parte(s, 6, 2), parte(s, 9, 2));
            valor = combinar(dias, fracaoHora(parte(s, 12, 2), parte(s, 15, 2),
                                              parteOuZero(s, 18, 2)));
        }
        break;
    case tcHor:
        valor = fracaoHora(parte(s, 1, 2), parte(s, 4, 2), parte(s, 7, 2));
        break;
    case tcDatCFe:
        // CFe forms run together: "AAAAMMDD" and, for the time, "HHMMSS"; tcDatVcto is
        // "DD/MM/AAAA" and tcDatBol is "DDMMAAAA".
        valor = diasDe(parte(s, 1, 4), parte(s, 5, 2), parte(s, 7, 2));
        break;
    case tcHorCFe:
        valor = fracaoHora(parte(s, 1, 2), parte(s, 3, 2), parte(s, 5, 2));
        break;
    case tcDatVcto:
        valor = diasDe(parte(s, 7, 4), parte(s, 4, 2), parte(s, 1, 2));
        break;
    case tcDatHorCFe:
        valor = combinar(diasDe(parte(s, 1, 4), parte(s, 5, 2), parte(s, 7, 2)),
                         fracaoHora(parte(s, 9, 2), parte(s, 11, 2), parte(s, 13, 2)));
        break;
    case tcDatBol:
        valor = diasDe(parte(s, 5, 4), parte(s, 3, 2), parte(s, 1, 2));
        break;
    default:
        break;
    }
    return TValorCampo::dataHora(valor);
}

QString TLeitor::rCampoCNPJCPF(const QString &TAGparada)
{
    // CNPJ is read first; if it is blank after trimming, CPF is read instead with the same stop
    // tag.
    const QString cnpj = rCampo(tcStr, QStringLiteral("CNPJ"), TAGparada).toString();
    if (!aparar(cnpj).isEmpty())
        return cnpj;
    return rCampo(tcStr, QStringLiteral("CPF"), TAGparada).toString();
}

QString TLeitor::rAtributo(const QString &Atributo, const QString &Tag)
{
    const QString atributo = aparar(Atributo);
    if (atributo.isEmpty())
        return QString();
    const QString tag = aparar(Tag);

    // The element name is found as a plain, case-sensitive substring of Grupo, not through the
    // upper-case copy.
    const qsizetype a = tag.isEmpty() ? -1 : Grupo.indexOf(tag);
    // Returns the index of the attribute and the length of what was matched.
    const auto buscar = [&](qsizetype de) -> std::pair<qsizetype, qsizetype> {
        // A name given with "=" is searched as it stands; otherwise "name=" and then "name " are
        // tried, and the matched length includes that extra character.
        if (atributo.endsWith(QLatin1Char('=')))
            return {Grupo.indexOf(atributo, de), atributo.size()};
        qsizetype b = Grupo.indexOf(atributo + QLatin1Char('='), de);
        if (b < 0)
            b = Grupo.indexOf(atributo + QLatin1Char(' '), de);
        return {b, atributo.size() + 1};
    };
    auto [b, tamanho] = buscar(0);
    // The attribute of the named element wins over an earlier one.
    if (a >= 0 && b < a)
        std::tie(b, tamanho) = buscar(a);
    if (b < 0)
        return QString();

    // What follows the attribute name may run to the end of the note: it is only looked at.
    QStringView resto = aparar(QStringView(Grupo).mid(b + tamanho));
    const qsizetype aspas = resto.indexOf(QLatin1Char('"'));
    // The apostrophe counts only before the first double quote.
    const qsizetype apostrofo = resto.left(aspas < 0 ? resto.size() : aspas).indexOf(QLatin1Char('\''));
    qsizetype d;
    if (aspas < 0)
        d = apostrofo;
    else if (apostrofo < 0)
        d = aspas;
    else
        d = std::min(aspas, apostrofo);
    if (d < 0)
        return QString();
    const QChar delimitador = resto.at(d);
    // The value starts after the opening quote and ends at the next quote of the same kind; an
    // empty value or a missing closing quote gives empty text. Example: a=" x " yields "x ", which
    // DecodificarAtributo trims to "x".
    resto = aparar(resto.mid(d + 1));
    const qsizetype f = resto.indexOf(delimitador);
    if (f <= 0)
        return QString();
    return DecodificarAtributo(resto.left(f).toString());
}

bool TLeitor::CarregarArquivo(const QString &CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    // Text mode turns CRLF into LF. A file that cannot be opened returns false and leaves Arquivo
    // as it was.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    Arquivo = in.readAll();
    return true;
}

bool TLeitor::CarregarArquivo(QTextStream &Stream)
{
    Arquivo = Stream.readAll();
    return true;
}

int TLeitor::PosLast(const QString &SubStr, const QString &S)
{
    // An empty SubStr gives 0; otherwise the result is the 1-based position of the last match, or
    // 0 if there is none.
    if (SubStr.isEmpty())
        return 0;
    return posicao(S.lastIndexOf(SubStr));
}

void TLeitor::GroupStore()
{
    FGroup.append(Grupo);
}

void TLeitor::GroupRestore(bool ARemoveLast)
{
    // An empty stack resets Grupo to the whole loaded text. With ARemoveLast false the top is only
    // read, so it can be restored again.
    if (FGroup.isEmpty()) {
        Grupo = Arquivo;
        return;
    }
    Grupo = FGroup.last();
    if (ARemoveLast)
        FGroup.removeLast();
}
